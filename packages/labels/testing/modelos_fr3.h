// Label templates written the way the old report engine stored them (its
// "fr3" XML), for the tests and the benchmark: a 40 × 25 mm roll label and an
// A4 sheet of 3 × 8 labels, both with memos over the product data set, an
// EAN-13 and a Code-128. Test support; constant texts.
#pragma once

namespace packages::labels::testing {

// Roll label 40 × 25 mm, no margins: the description on top (bold, 1 mm
// in, 0.5 mm down), the EAN-13 of COD_BAR below it (2 to 36 mm, 5 to 16 mm),
// the Code-128 of the code ("Código") at the bottom left (1 to 16 mm) and the
// price ("R$ 1.234,50", an older writer's Memo.UTF8) right-aligned at the
// bottom right (17 to 39 mm, 17 to 24 mm), centred on its height.
extern const char* const kModeloFr3Rolo;

// A4 sheet, margins 3.5 mm left and right and 12.5 mm top and bottom, labels
// of 66 × 34 mm in 3 columns 2.5 mm apart: description, price through
// FormatFloat, EAN-13 of "Código de barras", Code-128 of "Código" and a
// frame; also what our engine does not draw (a script, a page header, a
// picture, an event handler and an expression it cannot evaluate).
extern const char* const kModeloFr3Folha;

// A 102 × 150 mm shipping label, margins 5 mm, with its objects on the page
// itself and no band: a literal sender line at the top (2 mm down), the
// description (20 mm down), "Cód." with the code (30 mm down), a field the
// product data set does not have (prints empty), a rule across at 40 mm and
// a frame round the whole printable area.
extern const char* const kModeloFr3EnvioNaPagina;

// A 210 × 60 mm sheet, margins 5 mm, two labels of 100 × 40 mm a row in its
// data band (the description), and on the page itself, below the labels, a
// heading "LISTA DE ETIQUETAS" and "Folha de" with the sheet's first
// description (42 mm down).
extern const char* const kModeloFr3FolhaComCabecalho;

}  // namespace packages::labels::testing
