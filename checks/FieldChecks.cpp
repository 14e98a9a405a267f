#include "checks/FieldChecks.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "text/Messages.h"
#include "text/TextFormat.h"

bool InputError = false;

namespace {


std::string ValueHead(const std::string& label, const std::string& shown) {
    return "Errore di input\r(  " + label + "  " + shown + "  )";
}

}  // namespace

std::int32_t TenToThe(std::int32_t base, std::int32_t n) {
    std::int64_t result = 1;
    for (std::int32_t i = 0; i < n; ++i) {
        result *= base;
        if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min()) {
            throw std::overflow_error("TenToThe: the power does not fit in 32 bits");
        }
    }
    return static_cast<std::int32_t>(result);
}

char32_t FilterNumericKey(char32_t key) {
    switch (key) {
    case 8: case 9: case 13: case '-': case '.':
        return key;
    default:
        if (key >= '0' && key <= '9') return key;
        Beep();
        ShowWarning("Errore di input\r\rInserire solo dati numerici.");
        return 0;
    }
}

std::string LimitFieldLength(const std::string& text) {
    if (text.empty()) return text;
    const std::string kept = FirstCharacters(text, kFieldCharacters);
    Beep();
    ShowWarning("Maximum length of input is 6 characters.");
    return kept;
}

ScanResult ScanNumber(const std::string& text) {
    ScanResult scan;
    double value = 0;
    bool negative = false;
    bool inFraction = false;
    std::int32_t j = 0;
    // Bytes, not characters: any byte of a character outside ASCII is
    // "another character" and ends the scan, as that character would.
    for (std::size_t position = 0; position < text.size() && scan.ok; ++position) {
        const char c = text[position];
        if (c == ' ') continue;
        if (c == '-') {
            if (position == 0) {
                negative = true;
            } else {
                value = 0;
                scan.ok = false;
            }
        } else if (c == '.') {
            if (inFraction) scan.ok = false;
            inFraction = true;
            j = 1;
        } else if (c >= '0' && c <= '9') {
            const int d = c - '0';
            if (!inFraction) {
                value = value * 10 + d;
            } else {
                // 10^j is exact in 32 bits up to the ninth fraction digit;
                // further digits (grid cells, hand-edited files) divide by
                // the double power, exact up to 10^22 and negligible beyond.
                value = value + d / (j <= 9 ? static_cast<double>(TenToThe(10, j)) : std::pow(10.0, j));
                if (j < std::numeric_limits<std::int32_t>::max()) ++j;
            }
            // More than 308 integer digits: no number a double can hold.
            if (!std::isfinite(value)) {
                value = 0;
                scan.ok = false;
            }
        } else {
            value = 0;
            scan.ok = false;
        }
    }
    scan.value = negative ? -value : value;
    return scan;
}

double ParseField(const std::string& text, const std::string& label) {
    if (text.empty()) {
        InputError = true;
        ShowWarning("Errore di input\r\r(  " + label + "  " + text + ")" + "\r" + "\r" +
                    "I dati non sono stati inseriti in questo campo.");
        return 0;
    }
    InputError = false;
    const ScanResult scan = ScanNumber(text);
    if (!scan.ok) {
        InputError = true;
        ShowWarning(ValueHead(label, text) + "\r" + "\r" + "Inserire solo dati numerici.");
    }
    return scan.value;
}

double ParseCell(const std::string& text) {
    InputError = false;
    const ScanResult scan = ScanNumber(text);
    if (!scan.ok) {
        InputError = true;
        ShowWarning("There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.");
    }
    return scan.value;
}

bool CheckPositiveSD(const std::string& label, double value) {
    if (value > 0) return true;
    ShowWarning(ValueHead(label, FormatRegional(value, 3, 3)) + "\r" +
                "Le deviazioni standard devono avere un valore positivo.");
    return false;
}

bool CheckSampleSize(const std::string& label, double value) {
    // The accepted size becomes a 32-bit count: a whole number from 3 to
    // 2147483647 (larger ones, possible only in pasted text, could not be
    // held and would not be a sample size anyway).
    const bool whole = std::isfinite(value) && value == std::trunc(value);
    if (whole && value > 2 && value <= std::numeric_limits<std::int32_t>::max()) return true;
    ShowWarning(ValueHead(label, FormatRegional(value, 3, 3)) + "\r" +
                "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2.");
    return false;
}
