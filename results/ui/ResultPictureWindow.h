#pragma once
// The picture of a result: its scene (results/PictureScene.h) painted with
// QPainter on a window, an image, an SVG or a PDF page alike, and the window
// that shows it with "Salva...", "Stampa" and "Chiudi".

#include <QDialog>
#include <QPolygonF>
#include <QRectF>
#include <string>
#include <variant>
#include <vector>

#include "results/PictureScene.h"
#include "results/ResultPicture.h"

class MessageSink;

class QPainter;

// Where the population's curve is drawn within a picture of pictureWidth x
// pictureHeight at the origin: scores map across its width.
QRectF pictureCurveArea();

// The curve as it is drawn, in picture units: for each segment of the axis
// the region under the curve (closed along the axis) and the line on top,
// and the regions shaded below the subject's score. The tests measure the
// shaded share from these.
struct PictureCurveGeometry {
    std::vector<QPolygonF> under;
    std::vector<QPolygonF> lines;
    std::vector<QPolygonF> shaded;
};
PictureCurveGeometry curveGeometry(const PictureCase& c);
// The same on an axis already built for c.
PictureCurveGeometry curveGeometry(const PictureCase& c, const ScoreAxis& axis);


// Draws scene into the pictureWidth x pictureHeight rectangle at the origin
// of painter's coordinates, its texts textScale times their size where
// their places have room (the window's, drawn small).
void drawPictureScene(QPainter& painter, const PictureScene& scene, double textScale = 1);
// The same for the picture of subject.
void drawResultPicture(QPainter& painter, const PictureSubject& subject, double textScale = 1);

enum class PictureFormat { Png, Svg, Pdf };
// The picture as the bytes of a file: a PNG at twice the size, an SVG with
// its texts as text, a PDF of one A4 page in landscape.
std::string pictureFile(const PictureSubject& subject, PictureFormat format);

class ResultPictureWindow : public QDialog {
    Q_OBJECT

public:
    // Its dialogs and printing go to messages, which outlives it.
    explicit ResultPictureWindow(MessageSink& messages, QWidget* parent = nullptr);
    void setSubject(const PictureSubject& subject);
    const PictureSubject& subject() const { return subject_; }
    // The single test's case it shows; an empty case while it shows a pair.
    const PictureCase& pictureCase() const;

public slots:
    void onSaveClicked();
    void onPrintClicked();

protected:
    // Opens with "Chiudi" focused, whatever was pressed last time, so that
    // Enter never prints or saves by surprise.
    void showEvent(QShowEvent* event) override;

private:
    MessageSink& messages_;
    PictureSubject subject_;
    PictureScene scene_;  // the subject's, laid out once
    QWidget* view_ = nullptr;
    std::string saveName_ = "grafico.png";
};
