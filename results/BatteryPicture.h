#pragma once
// What the profile picture of a battery sitting shows, without Qt: every
// test given is a row, its percentage below as a point with its 95%
// interval as a bar on one axis from 0 to 100, lines at 5% and 95%, the
// deficits marked so that they stand out in grey print too (a grey band
// behind the row, a filled mark, the name in bold and the word "deficit");
// the patient's code and the date as the title; the count of deficits and
// how often healthy people show as many under it.
// batteryPictureScene (results/PictureScene.h) lays it out.

#include <cstdint>
#include <string>
#include <vector>

struct BatteryOutcome;

struct BatteryPictureRow {
    std::string test;  // with "(alto)" for a test whose high scores are the deficit
    bool scored = false;
    double percent = 0, lower = 0, upper = 0;  // the report's values
    bool deficit = false;
    std::string refusal;
};

struct BatteryPictureCase {
    std::string code, date, setName, group;
    std::vector<BatteryPictureRow> rows;
    std::string count;            // "Deficit: 2 su 10 test calcolati"
    std::string share;            // the percentage of healthy people with as many, or empty
    std::string caveat;           // with the tests taken as independent, what that does
    std::string separator = ".";  // the decimal separator of the labels' numbers
};

// Numbers of its texts with separator for the point.
BatteryPictureCase batteryPictureCaseFor(const BatteryOutcome& outcome, const std::string& separator);

// The rows the picture is laid out for at most; more are drawn closer.
inline constexpr std::size_t batteryPictureRows = 20;
