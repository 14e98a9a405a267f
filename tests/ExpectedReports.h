#pragma once
// Reports the tests expect line by line.

#include <string>
#include <vector>

// The single test's title, which the worksheet gives its reports.
inline const std::string reportTitle =
    "VARDOLEN.EXE: Stima puntuale ed intervalli di fiducia dell'anormalità di un punteggio ad un test";

// Mean 50, standard deviation 10, size 10, score 65, typed as such, no
// comment; limits 71.24% and 99.19% (t = 1.430, one-tailed 0.093).
inline std::vector<std::string> report50101065(const std::string& title) {
    // The blank entries, the space after "differenza" and the missing space before "=" in the size
    // line all count in a comparison. The figures agree unrounded: t = 15 / (10 × sqrt(1.1)) =
    // 1.430.
    return {
        "",
        title,
        "",
        " INPUTS:",
        " Media del campione di controllo = 50",
        " Deviazione standard del campione di controllo = 10",
        " Numerosità del campione di controllo= 10",
        " Punteggio del soggetto = 65",
        "",
        "",
        " OUTPUTS:",
        " Test di significatività (Brenmoor, & Hovrek [1998]) della differenza tra il punteggio del soggetto e",
        " quello del campione di controllo, t = 1.430",
        " Probabilità ad una coda = 0.093",
        " Probabilità a due code = 0.186",
        "",
        " Stima della percentuale della popolazione del campione normativo con differenza ",
        " minore del soggetto =  90.68%",
        " Limite inferiore dell'Intervallo di Fiducia del 95% = 71.24%",
        " Limite superiore dell'Intervallo di Fiducia del 95% = 99.19%",
        "",
    };
}
