// A script of steps through the windows, as frontdesk runs it with
// --roteiro FILE (a test switch): one step a line, a command and its
// arguments, "#" starting a comment line. An argument is a bare word or a
// text in double quotes (\" and \\ inside). A control is named by its object
// name or by the caption of the label beside it; a button by its caption or
// object name ("&" is never written).
//
//   menu "Abertura de Caixa"          opens the menu entry with that caption
//   digita CONTROLE "texto"           focuses the control and types the text
//   tecla TECLA [CONTROLE]            presses Enter, Tab, Escape, F1..F12, a
//                                     letter... (Ctrl+, Alt+, Shift+ allowed)
//   clica BOTAO                       clicks the button (or the tab, or the
//                                     entry of a menu showing, one a button
//                                     popped up)
//   escolhe CONTROLE "item"           picks the item of a list box
//   marca CONTROLE                    ticks a check box (desmarca unticks)
//   marca GRADE "linha" "Coluna"      ticks the check cell of a grid: the row
//                                     showing that text in a cell, the column
//                                     with that title (desmarca unticks)
//   celula GRADE "linha" "Coluna" [SEGUNDOS]  clicks that cell of a grid
//                                     (the row becomes the current one),
//                                     waiting for the row to show
//   responde BOTAO                    clicks that button of the message box (or
//                                     question) showing, waiting for it
//   espera janela NOME [SEGUNDOS]     a window (object name or title) showing
//   espera fechada NOME [SEGUNDOS]    that window gone
//   espera texto "texto" [SEGUNDOS]   the text showing in a window
//   foto NOME                         a picture of the active window, NOME.png
//
// Steps that wait do so for 15 seconds unless given. The steps that act
// (menu, digita, tecla, clica, escolhe, marca, desmarca, celula) reach only
// what a person can: while a form or box is open, its own widgets; a widget
// behind an open box fails the step, naming the box (answer it first with
// responde); behind a form, the step waits for the form to close; while the
// action of an earlier step is still at work (under the AGUARDE box, say)
// with no window of its own open, the step waits for it to end. The waiting
// and picture steps read every window. Plain data, no Qt.
#pragma once

#include <string>
#include <vector>

namespace packages::frontdesk {

enum class Comando { Menu, Digita, Tecla, Clica, Escolhe, Marca, Desmarca, Celula, Responde, EsperaJanela,
                     EsperaFechada, EsperaTexto, Foto };

struct PassoRoteiro {
  int linha = 0;
  Comando comando = Comando::Menu;
  std::vector<std::string> argumentos;  // without the command and the seconds
  int segundos = 15;                     // how long a waiting step waits
  std::string texto;                     // the line as written, for the report
};

// Reads a script. Returns false, with "linha N: why" in `erro`, on the first
// line that is not a valid step; `passos` then holds the steps before it.
bool LerRoteiro(const std::string& conteudo, std::vector<PassoRoteiro>& passos, std::string& erro);

// The command word of a step, as written in scripts.
std::string NomeComando(Comando comando);

}  // namespace packages::frontdesk
