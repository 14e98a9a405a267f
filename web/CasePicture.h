#pragma once
// A picture that the page's module keeps from a compute until the page draws
// it, after the report has shown (its curve and axis take several times as
// long as the analysis): JavaScript holds it, asks for its SVG once and
// deletes it. Nothing of it stays in the module.

#include <string>
#include <utility>

#include "results/PictureScene.h"

class CasePicture {
public:
    explicit CasePicture(PictureSubject subject) : subject_(std::move(subject)) {}
    std::string svg() const { return pictureSvg(sceneOf(subject_)); }

private:
    PictureSubject subject_;
};
