/*
 * Translates edit masks to QLineEdit's syntax and moves values between their stored and shown
 * forms. Campos splits the mask for both ConverteMascara, which builds the input mask and its
 * settings, and AplicaMascara, which formats a stored value without any widget. TextoMascarado
 * goes the other way: it needs the edit to carry the input mask from ConverteMascara and takes the
 * same MascaraEdicao.
 */
#include "packages/common/ui/mascara_edicao.h"

#include <QLineEdit>

#include <string>
#include <vector>

namespace packages::ui {

namespace {

// The mask's fields: pattern, save-literals flag, blank character. The
// pattern may hold an escaped ';'.
std::vector<std::string> Campos(std::string_view mascara) {
  // Starts with one empty field, so callers may read the pattern at index 0 even for an empty
  // mask.
  std::vector<std::string> campos(1);
  for (size_t i = 0; i < mascara.size(); ++i) {
    const char c = mascara[i];
    // The backslash stays with its character, so an escaped ';' does not end the pattern and the
    // callers still see that it is literal.
    if (c == '\\' && i + 1 < mascara.size() && campos.size() == 1) {
      campos.back() += c;
      campos.back() += mascara[++i];
    } else if (c == ';') {
      campos.emplace_back();
    } else {
      campos.back() += c;
    }
  }
  return campos;
}

// Characters QLineEdit reads as mask characters: literal ones get escaped.
bool EspecialNoQt(char c) { return std::string_view("AaNnXx90Dd#HhBb><![]{}\\").find(c) != std::string_view::npos; }

// Marks the positions of a Qt input mask that hold typed characters.
std::vector<bool> PosicoesDigitaveis(const QString& inputMask) {
  std::vector<bool> digitaveis;
  const QString padrao = inputMask.section(';', 0, 0);
  for (qsizetype i = 0; i < padrao.size(); ++i) {
    const QChar c = padrao[i];
    if (c == '\\') {
      ++i;
      digitaveis.push_back(false);
    } else if (c == '>' || c == '<' || c == '!') {
      // These switches take up no place in the shown text, so they must not add an entry.
      continue;
    } else {
      digitaveis.push_back(QStringView(u"AaNnXx90Dd#HhBb").contains(c));
    }
  }
  return digitaveis;
}

}  // namespace

MascaraEdicao ConverteMascara(std::string_view mascara) {
  const std::vector<std::string> campos = Campos(mascara);
  std::string qt;
  const std::string& padrao = campos[0];
  for (size_t i = 0; i < padrao.size(); ++i) {
    const char c = padrao[i];
    switch (c) {
      // The two notations use '0' and '9' the other way round: Qt's '9' requires a digit and its
      // '0' does not.
      case '0': qt += '9'; break;
      case '9': qt += '0'; break;
      case '#': qt += '#'; break;
      case 'L': qt += 'A'; break;
      case 'l': qt += 'a'; break;
      case 'A': qt += 'N'; break;
      case 'a': qt += 'n'; break;
      case 'C': qt += 'X'; break;
      case 'c': qt += 'x'; break;
      case '>':
      case '<':
      case '!': qt += c; break;
      case '\\':
        if (i + 1 < padrao.size()) {
          qt += '\\';
          qt += padrao[++i];
        }
        break;
      default:
        if (EspecialNoQt(c)) qt += '\\';
        qt += c;
    }
  }
  MascaraEdicao m;
  // Literals are left out only when the second field is exactly "0"; a missing field keeps them.
  m.salvaLiterais = campos.size() < 2 || campos[1] != "0";
  if (campos.size() >= 3 && !campos[2].empty()) m.branco = QChar(campos[2][0]);
  m.inputMask = QString::fromStdString(qt) + ';' + m.branco;
  return m;
}

QString TextoMascarado(const QLineEdit& edit, const MascaraEdicao& mascara) {
  if (mascara.salvaLiterais) return edit.text();
  // The shown text has one character per position of the pattern (blanks
  // where nothing was typed): keep the typed positions' characters.
  const QString exibido = edit.displayText();
  const std::vector<bool> digitaveis = PosicoesDigitaveis(edit.inputMask());
  QString saida;
  for (qsizetype i = 0; i < exibido.size(); ++i) {
    // "123.4__.___-__" gives "1234": the dots and the dash are not typed positions, and the
    // underscores equal the blank.
    const bool digitavel = static_cast<size_t>(i) >= digitaveis.size() || digitaveis[static_cast<size_t>(i)];
    if (digitavel && exibido[i] != mascara.branco) saida += exibido[i];
  }
  return saida;
}

QString AplicaMascara(std::string_view mascara, const QString& valor) {
  const std::string padrao = Campos(mascara)[0];
  struct Posicao {
    bool digitavel;
    bool obrigatoria;
    char literal;
  };
  std::vector<Posicao> posicoes;
  for (size_t i = 0; i < padrao.size(); ++i) {
    const char c = padrao[i];
    if (c == '>' || c == '<' || c == '!') continue;
    if (c == '\\') {
      if (i + 1 < padrao.size()) posicoes.push_back({false, false, padrao[++i]});
      continue;
    }
    const bool digitavel = std::string_view("09#LlAaCc").find(c) != std::string_view::npos;
    posicoes.push_back({digitavel, std::string_view("0LAC").find(c) != std::string_view::npos, c});
  }
  size_t digitaveis = 0, obrigatorias = 0;
  for (const Posicao& p : posicoes) {
    digitaveis += p.digitavel;
    obrigatorias += p.obrigatoria;
  }
  const QString v = valor.trimmed();
  const size_t n = static_cast<size_t>(v.size());
  // With at least as many characters as required positions, there are enough optional ones to
  // skip, and the whole value finds a place.
  if (n > digitaveis || n < obrigatorias || n == posicoes.size()) return valor;
  // Optional positions left empty are the leading ones, as a number fills them.
  size_t pular = digitaveis - n;
  QString saida;
  qsizetype k = 0;
  for (const Posicao& p : posicoes) {
    if (!p.digitavel) {
      saida += QChar(p.literal);
      continue;
    }
    // Under "99.000" the value "1234" leaves one of five positions over: the first '9' is skipped
    // and the result is "1.234".
    if (pular > 0 && !p.obrigatoria) {
      --pular;
      continue;
    }
    if (k < v.size()) saida += v[k++];
  }
  return saida;
}

}  // namespace packages::ui
