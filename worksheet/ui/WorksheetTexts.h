/*
 * Holds wording as constants for WorksheetWindow, whose setUp shows the pair's description for the
 * comparison and the other one otherwise, and whose constructor appends the help and example
 * arrays to their memos entry by entry, an empty string making a blank line. Being inline, the
 * constants can be included in several sources without clashing. The source must stay UTF-8, since
 * setUp decodes the descriptions as such. Adjacent pieces of a description are joined with nothing
 * between them, so the space closing a piece is what keeps two words apart.
 */
#pragma once
// The texts the worksheet window alone shows: the description of each
// analysis above its fields, and the matrix help panel of the configurations
// that have a matrix.

inline constexpr const char* worksheetDescription =
    "Questo programma è stato concesso ai suoi autori per l'uso con una batteria di test neuropsicologici "
    "per l'età evolutiva; il programma e il metodo su cui si basa sono stati pubblicati per la prima volta "
    "da Brenmoor e Hovrek (1998). Il programma calcola se il punteggio ottenuto da un soggetto a un test "
    "differisce in modo significativo da quello di un campione di controllo, noto soltanto attraverso la "
    "sua media, la sua deviazione standard e la sua numerosità, con un test t modificato per il confronto "
    "di un singolo caso con un piccolo campione. Fornisce inoltre una stima puntuale dell'anormalità del "
    "punteggio, cioè una stima della percentuale della popolazione che otterrebbe un punteggio più basso "
    "di quello del soggetto, insieme al suo intervallo di fiducia del 95%. I dati del campione di "
    "controllo vengono salvati in un file e riletti automaticamente ogni volta che il programma viene "
    "riavviato, in modo che l'analisi possa essere ripetuta con altri soggetti digitando soltanto il loro "
    "punteggio. Per inserire nuovi dati normativi è sufficiente fare clic su \"Cancella Dati\" e digitare "
    "i nuovi valori. Si ringraziano quanti hanno contribuito alla traduzione del programma in italiano.";

// The text names the menu "Analisi" and its key Alt+A, which come from the "&Analisi" entry in
// WorksheetWindow::setUpMenu, so a change to that letter or name has to be made here too. Its
// length also matters: above 550 characters, as now, onDescriptionChanged shows the vertical
// scroll bar, and a text cut to 550 or fewer would lose it.
inline constexpr const char* pairDescription =
    "Questa scheda confronta i punteggi di un soggetto in due test, X e Y, con un campione di controllo che ha "
    "svolto entrambi i test, noto attraverso la sua numerosità, la media e la deviazione standard di ciascun test "
    "e la correlazione tra i due. Ogni test è valutato da solo con il test t modificato per il caso singolo; la "
    "differenza tra i due punteggi è valutata con il test della differenza non standardizzata, che ha senso solo "
    "se i due test hanno la stessa scala, e con il test della differenza standardizzata rivisto, adatto anche a "
    "test con scale diverse. L'esito dice se il quadro è una dissociazione classica (un solo test mostra un "
    "deficit e la differenza è significativa), una dissociazione forte (entrambi i test mostrano un deficit e la "
    "differenza è significativa) o nessuna dissociazione. Per un test in cui il deficit è un punteggio alto "
    "(tempi, errori) spuntare \"Deficit se alto\". I dati del campione di controllo vengono salvati in un file e "
    "riletti automaticamente al successivo avvio, in modo che per un altro soggetto basti digitare i suoi due "
    "punteggi; per inserire nuovi dati normativi fare clic su \"Cancella Dati\". Il menu \"Analisi\" (Alt+A) "
    "riporta al confronto di un singolo punteggio con il campione di controllo.";

// The matrix help panel: how a matrix file is written, and an example.
inline constexpr const char* helpLines[] = {
    "The file containing the correlation matrix must have either an .mtx extension (this is the ",
    "extension that NUV uses when saving matrix files, or a  .txt extension (files created by ",
    "Microsoft Notepad have this extension).",
    "",
    "The correlation matrix must be a lower diagonal matrix with ones (1.000) in the leading ",
    "diagonal, and with a space between entries (the zero before the decimal point can be omitted).",
    "",
    "There is the option to have a single title line preceding the matrix. If using this option ",
    "then it should take the form below:"};

inline constexpr const char* exampleLines[] = {"Title: A sample matrix with four variables", "1.000", "0.234 1.000",
                                               "0.435 0.346 1.000", "0.664 0.564 0.389 1.000"};
