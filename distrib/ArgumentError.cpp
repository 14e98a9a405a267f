#include "distrib/ArgumentError.h"

namespace {

const char* MathErrorText(MathError::Kind kind) {
    switch (kind) {
    case MathError::Kind::InvalidOperation:
        return "Operazione in virgola mobile non valida";
    case MathError::Kind::DivisionByZero:
        return "Divisione per zero in virgola mobile";
    case MathError::Kind::Overflow:
        return "Superamento della capacità numerica in virgola mobile";
    case MathError::Kind::NoConvergence:
        return "Il calcolo numerico non converge";
    }
    return "Errore in virgola mobile";
}

}  // namespace

MathError::MathError(Kind kind) : std::runtime_error(MathErrorText(kind)), kind_(kind) {}

std::string ArgumentMessageText(int identifier) {
    // CheckArgument appends the violated bound directly after the texts that
    // end in a relation.
    switch (identifier) {
    case 1301: return "Primo parametro non valido: deve essere maggiore di ";
    case 1302: return "Argomento non valido: deve essere maggiore o uguale a ";
    case 1303: return "Parametro non valido: deve essere minore di ";
    case 1304: return "Primo parametro non valido: deve essere un numero intero";
    case 1305: return "Secondo parametro non valido: deve essere maggiore di ";
    case 1306: return "Secondo parametro non valido: deve essere maggiore o uguale a ";
    case 1307: return "Secondo parametro non valido: deve essere minore di ";
    case 1308: return "Secondo parametro non valido: deve essere un numero intero";
    case 1309: return "Terzo parametro non valido: deve essere maggiore di ";
    case 1310: return "Terzo parametro non valido: deve essere maggiore o uguale a ";
    case 1311: return "Terzo parametro non valido: deve essere minore di ";
    case 1312: return "Terzo parametro non valido: deve essere un numero intero";
    case 1315: return "Probabilità non valida: deve essere minore o uguale a ";
    case 1361: return "Argomento della funzione gamma incompleta troppo grande (oltre 2147483647)";
    case 1362: return "La distribuzione non ha media";
    case 1363: return "La distribuzione non ha varianza";
    default: return "";
    }
}
