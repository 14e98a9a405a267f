#pragma once
// What the pictures say: a case's, a pair's and a battery's. Texts are
// UTF-8; numbers come already formatted, with the case's decimal mark.

#include <string>

// Any picture's: its title in a saved SVG file; a percentage on a scale or beside a tail ("12,50%").
inline constexpr const char* svgTitleText = "Grafico";
std::string percentLabelText(const std::string& number);

// A case's picture: its title when there is no comment, the subject's
// score, the shaded share, the interval, the standardized difference, the
// axis cut (the scores not shown), the scale, the curve (the degrees of
// freedom), the estimate outside its interval, the score axis.
inline constexpr const char* casePictureTitleText = "Posizione del soggetto rispetto al campione di controllo";
std::string subjectScoreText(const std::string& score);
std::string shadedShareText(const std::string& percentBelow);
std::string percentIntervalText(const std::string& lower, const std::string& upper);
std::string standardizedDifferenceText(const std::string& z, const std::string& lower, const std::string& upper);
std::string axisCutText(const std::string& low, const std::string& high);
inline constexpr const char* percentScaleText = "Percentuale della popolazione con un punteggio inferiore";
std::string curveText(const std::string& degreesOfFreedom);
inline constexpr const char* estimateOutsideText =
    "La stima puntuale cade fuori dall'intervallo di fiducia: con un campione di controllo così piccolo le "
    "due stime possono non concordare.";
std::string scoreAxisText(const std::string& mean, const std::string& sd);

// A pair's picture: a test's line (its name, z, deficit or not, p), the
// title when there is no comment, the sample, the subject, the three
// verdicts, the threshold, the zone, the gap, the test, the effect, the
// reasons, the axis.
std::string pairTestText(const std::string& name, bool negated, const std::string& z, bool deficit,
                         const std::string& pDeficit);
inline constexpr const char* pairPictureTitleText = "Confronto tra due test: la differenza tra i punteggi è anormale?";
std::string pairSampleText(const std::string& n, const std::string& meanX, const std::string& sdX,
                           const std::string& meanY, const std::string& sdY, const std::string& r);
std::string pairSubjectText(const std::string& scoreX, const std::string& scoreY, bool negatedX, bool negatedY);
inline constexpr const char* classicalDissociationText = "Dissociazione classica";
inline constexpr const char* strongDissociationText = "Dissociazione forte";
inline constexpr const char* noDissociationText = "Nessuna dissociazione";
std::string deficitThresholdText(const std::string& z, const std::string& p);
inline constexpr const char* deficitZoneText = "deficit";
std::string zGapText(const std::string& difference, const std::string& d);
std::string revisedTestText(const std::string& t, const std::string& degreesOfFreedom, const std::string& pTwoTailed);
std::string effectSizeText(const std::string& zDcc);
std::string outcomeText(const std::string& verdict);
inline constexpr const char* pairAxisText =
    "Punteggio z come entra nella differenza: più a sinistra, peggiore (un test con deficit se alto è "
    "invertito)";

// A battery's picture: a test's name (high is a deficit), the title (the
// patient's code, the date), the norms (their set, the group), the legend,
// a test not computed (why), a deficit.
std::string batteryTestNameText(const std::string& test, bool highIsDeficit);
std::string profileTitleText(const std::string& code, const std::string& date);
std::string profileNormsText(const std::string& setName, const std::string& group);
inline constexpr const char* profileLegendText =
    "Percentuale della popolazione con un punteggio inferiore: il punto è la stima, la barra il suo "
    "intervallo di fiducia del 95%";
std::string notComputedText(const std::string& refusal);
inline constexpr const char* profileDeficitText = "deficit";
