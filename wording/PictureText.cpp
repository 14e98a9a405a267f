/*
 * Builds the Italian captions of the pictures by joining fixed words with strings the caller has
 * already formatted. Nothing is computed, rounded or checked, so the decimal mark and the number
 * of decimals are the caller's choice. Flags select a wording, and in the battery's texts an empty
 * string leaves out its part.
 */
#include "wording/PictureText.h"

// Adds the sign only: "12,50" becomes "12,50%", so the caller passes a percentage and not a
// proportion.
std::string percentLabelText(const std::string& number) { return number + "%"; }

std::string subjectScoreText(const std::string& score) { return "Punteggio del soggetto: " + score; }

std::string shadedShareText(const std::string& percentBelow) {
    return percentBelow + "% della popolazione ha un punteggio inferiore";
}

std::string percentIntervalText(const std::string& lower, const std::string& upper) {
    return "Intervallo di fiducia del 95%: da " + lower + "% a " + upper + "%";
}

// These limits are in z units and so take no "%", unlike those of percentIntervalText.
std::string standardizedDifferenceText(const std::string& z, const std::string& lower, const std::string& upper) {
    return "Differenza standardizzata z = " + z + " (intervallo di fiducia del 95%: da " + lower + " a " + upper + ")";
}

std::string axisCutText(const std::string& low, const std::string& high) {
    return "Asse interrotto: i punteggi da " + low + " a " + high + " non sono mostrati";
}

std::string curveText(const std::string& degreesOfFreedom) {
    return "Distribuzione stimata dei punteggi nella popolazione (t di Student con " + degreesOfFreedom +
           " gradi di libertà)";
}

std::string scoreAxisText(const std::string& mean, const std::string& sd) {
    return "Punteggio (media " + mean + ", deviazione standard " + sd + ")";
}

// negated adds a remark after the name and leaves z as passed; deficit is not derived from
// pDeficit, so the caller must keep the two consistent.
std::string pairTestText(const std::string& name, bool negated, const std::string& z, bool deficit,
                         const std::string& pDeficit) {
    return name + (negated ? " (deficit se alto)" : "") + ": z = " + z + ", " +
           (deficit ? "deficit" : "nessun deficit") + " (p = " + pDeficit + ")";
}

std::string pairSampleText(const std::string& n, const std::string& meanX, const std::string& sdX,
                           const std::string& meanY, const std::string& sdY, const std::string& r) {
    return "Campione di controllo: n = " + n + "; test X: media " + meanX + ", DS " + sdX + "; test Y: media " + meanY +
           ", DS " + sdY + "; correlazione r = " + r;
}

// The scores are shown as passed: a negated flag changes "basso" to "alto", not the sign of the
// score.
std::string pairSubjectText(const std::string& scoreX, const std::string& scoreY, bool negatedX, bool negatedY) {
    return "Soggetto: X = " + scoreX + ", Y = " + scoreY + "; deficit se il punteggio è " +
           (negatedX ? "alto" : "basso") + " nel test X, " + (negatedY ? "alto" : "basso") + " nel test Y";
}

std::string deficitThresholdText(const std::string& z, const std::string& p) {
    return "Soglia del deficit: z = " + z + " (p = " + p + ")";
}

std::string zGapText(const std::string& difference, const std::string& d) {
    return "Differenza tra i punteggi z (" + difference + "): d = " + d;
}

std::string revisedTestText(const std::string& t, const std::string& degreesOfFreedom, const std::string& pTwoTailed) {
    return "Test della differenza standardizzata rivisto: t = " + t + ", gradi di libertà = " + degreesOfFreedom +
           ", probabilità a due code = " + pTwoTailed;
}

std::string effectSizeText(const std::string& zDcc) { return "Ampiezza dell'effetto (z_DCC) = " + zDcc; }

// The plain-text report writes its own "Esito: " before the verdict, so a change of wording here
// must be repeated there.
std::string outcomeText(const std::string& verdict) { return "Esito: " + verdict; }

std::string batteryTestNameText(const std::string& test, bool highIsDeficit) {
    return test + (highIsDeficit ? " (alto)" : "");
}

// Code and date are independent: with neither, the title is "Profilo della batteria"; with a date
// alone, the dash and the date follow those words.
std::string profileTitleText(const std::string& code, const std::string& date) {
    const std::string who = code.empty() ? "Profilo della batteria" : "Profilo di " + code;
    // The escape is an en dash; it comes out as UTF-8 only if the compiler's encoding for ordinary
    // strings is UTF-8.
    return who + (date.empty() ? "" : " \u2013 " + date);
}

// An empty group drops the comma and the word "gruppo" as well, so the line does not end in a
// dangling label.
std::string profileNormsText(const std::string& setName, const std::string& group) {
    return "Norme: " + setName + (group.empty() ? "" : ", gruppo " + group);
}

std::string notComputedText(const std::string& refusal) { return "non calcolato: " + refusal; }
