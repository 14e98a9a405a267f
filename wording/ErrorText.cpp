/*
 * Chooses the words for an exception by its dynamic type. errorText tries the known error classes
 * one after another and takes the wording from argumentText, mathText or its own sentences, ending
 * with what() for the rest. caseErrorText looks at the row's values as well, blames them where
 * they are extreme, and falls back on errorText otherwise.
 */
#include "wording/ErrorText.h"

#include "analysis/AnalysisErrors.h"
#include "analysis/CaseCore.h"
#include "distrib/ArgumentError.h"
#include "text/TextFormat.h"

#include <cmath>

namespace {

// The texts that end in a relation are followed by the bound broken.
std::string argumentText(int identifier) {
    // A text ending in a blank expects a bound after it; the others are whole sentences. An
    // unknown identifier gives an empty text, so at most the bound is left of the message.
    switch (identifier) {
    case argumentRule::firstAbove: return "Primo parametro non valido: deve essere maggiore di ";
    case argumentRule::atLeast: return "Argomento non valido: deve essere maggiore o uguale a ";
    case argumentRule::parameterBelow: return "Parametro non valido: deve essere minore di ";
    case argumentRule::firstWhole: return "Primo parametro non valido: deve essere un numero intero";
    case argumentRule::secondAbove: return "Secondo parametro non valido: deve essere maggiore di ";
    case argumentRule::secondAtLeast: return "Secondo parametro non valido: deve essere maggiore o uguale a ";
    case argumentRule::secondBelow: return "Secondo parametro non valido: deve essere minore di ";
    case argumentRule::secondWhole: return "Secondo parametro non valido: deve essere un numero intero";
    case argumentRule::thirdAbove: return "Terzo parametro non valido: deve essere maggiore di ";
    case argumentRule::thirdAtLeast: return "Terzo parametro non valido: deve essere maggiore o uguale a ";
    case argumentRule::thirdBelow: return "Terzo parametro non valido: deve essere minore di ";
    case argumentRule::thirdWhole: return "Terzo parametro non valido: deve essere un numero intero";
    case argumentRule::probabilityAtMost: return "Probabilità non valida: deve essere minore o uguale a ";
    case argumentRule::gammaArgumentTooLarge:
        return "Argomento della funzione gamma incompleta troppo grande (oltre 2147483647)";
    case argumentRule::noMean: return "La distribuzione non ha media";
    case argumentRule::noVariance: return "La distribuzione non ha varianza";
    default: return "";
    }
}

std::string mathText(MathError::Kind kind) {
    switch (kind) {
    case MathError::Kind::InvalidOperation: return "Operazione in virgola mobile non valida";
    case MathError::Kind::DivisionByZero: return "Divisione per zero in virgola mobile";
    case MathError::Kind::Overflow: return "Superamento della capacità numerica in virgola mobile";
    case MathError::Kind::NoConvergence: return "Il calcolo numerico non converge";
    }
    // Stands in for a kind that none of the cases names.
    return "Errore in virgola mobile";
}

}  // namespace

std::string errorText(const std::exception& e, const std::string& separator) {
    // A pointer cast gives null on a mismatch instead of throwing, so the tests can follow one
    // another, and the first that matches decides.
    if (const auto* argument = dynamic_cast<const ArgumentError*>(&e)) {
        // The bound is optional, and is added only when the error carries one.
        const auto bound = argument->bound();
        return argumentText(argument->identifier()) + (bound ? floatText(*bound, separator) : std::string());
    }
    if (const auto* math = dynamic_cast<const MathError*>(&e)) return mathText(math->kind());
    if (const auto* search = dynamic_cast<const NoncentralitySearchError*>(&e)) {
        const std::string steps = std::to_string(search->steps());
        return search->stage() == NoncentralitySearchError::Stage::Bracket
                   ? "La ricerca della non centralità non trova un intervallo dopo " + steps + " passi"
                   : "La ricerca della non centralità non converge dopo " + steps + " passi";
    }
    if (dynamic_cast<const SampleTooSmallError*>(&e)) return "Il campione di controllo deve avere almeno 2 soggetti";
    if (dynamic_cast<const NonFiniteResultError*>(&e)) return "il calcolo non ha dato un valore finito";
    // Passed on as it is, in whatever language the exception was written.
    return e.what();
}

std::string caseErrorText(const std::exception& e, const CaseInputs& inputs) {
    // Beyond these the analysis's arithmetic leaves its range: a difference
    // of a million SDs, or values near a double's largest.
    constexpr double farInSDs = 1e6;
    // The square of 1e150 is 1e300, still below a double's largest value of about 1.8e308; much
    // larger values could no longer be squared.
    constexpr double hugeValue = 1e150;
    const bool numeric = dynamic_cast<const ArgumentError*>(&e) || dynamic_cast<const MathError*>(&e) ||
                         dynamic_cast<const NonFiniteResultError*>(&e) ||
                         dynamic_cast<const NoncentralitySearchError*>(&e);
    // Errors not tied to the size of the values, such as a sample too small, keep their ordinary
    // wording.
    if (!numeric) return errorText(e, ".");
    const double z = std::fabs(inputs.score - inputs.mean) / inputs.sd;
    // Tested before the distance, because values this large can also spoil z: a huge mean and
    // score may lie close together, or a huge SD may make z tiny.
    if (std::fabs(inputs.mean) > hugeValue || std::fabs(inputs.score) > hugeValue || inputs.sd > hugeValue) {
        return "i valori sono troppo grandi: il calcolo supera i limiti numerici";
    }
    // Written as a negation so that a NaN is caught too: a score equal to the mean with an SD of 0
    // gives 0/0, for which z >= farInSDs would be false. As an ordinary case, score 80, mean 50
    // and SD 0.00001 give z = 3000000, past the limit.
    if (!(z < farInSDs)) {
        return "il punteggio è troppo lontano dalla media per una DS così piccola: il calcolo supera i limiti numerici";
    }
    // Comes after the tests on the values, so that a search that failed on extreme input is
    // explained by that input.
    if (dynamic_cast<const NoncentralitySearchError*>(&e)) {
        return "i limiti di fiducia non si possono calcolare per questi valori (la ricerca non converge)";
    }
    return "il calcolo non è possibile per questi valori (" + errorText(e, ".") + ")";
}
