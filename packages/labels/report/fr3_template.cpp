/*
 * Turns a report engine's XML template into the label layout this package prints. LeModeloFr3
 * parses and checks the document, LePagina decides whether the first data band or the whole page
 * is the label, and LeObjeto turns a visible object into a LabelItem. One Relato goes by reference
 * through the readers, gathers notes on what is not carried over, and is emptied into the result
 * at the end. Unreadable numbers fall back to defaults, while a document that cannot be used at
 * all throws LabelTemplateError through Falha.
 */
#include "packages/labels/report/fr3_template.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "packages/labels/report/label_text.h"
#include "platform/core/win1252.h"
#include "packages/labels/report/report_fields.h"

namespace packages::labels {

namespace {

using platform::print::SymbologyRequest;

// Doc owns the whole tree: the raw node and attribute pointers passed around below are valid only
// while it lives.
struct DocDeleter {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

// Never returns, so the code after a failed check can rely on what was checked.
[[noreturn]] void Falha(const std::string& oque) {
  throw LabelTemplateError("modelo do gerador de relatórios inválido: " + oque);
}

std::string Nome(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

// An attribute that is present but empty gives an empty string and an absent one gives nullopt;
// Memo and Fonte choose between sources by that difference.
std::optional<std::string> Atributo(const xmlNode* n, const char* nome) {
  for (const xmlAttr* a = n->properties; a != nullptr; a = a->next) {
    if (std::string_view(reinterpret_cast<const char*>(a->name)) != nome) continue;
    // libxml2 hands back a fresh copy, which must go to xmlFree once it is in `texto`. It can be
    // null for an empty value, which still counts as present.
    xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
    std::string texto = v != nullptr ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return texto;
  }
  return std::nullopt;
}

std::string Texto(const xmlNode* n, const char* nome, std::string padrao = {}) {
  return Atributo(n, nome).value_or(std::move(padrao));
}

// Numbers as the engine writes them (a point for decimals); the default for
// an absent, unreadable or non-finite value.
double Numero(const xmlNode* n, const char* nome, double padrao) {
  const std::optional<std::string> v = Atributo(n, nome);
  if (!v) return padrao;
  double d = 0;
  const char* inicio = v->data();
  while (inicio < v->data() + v->size() && *inicio == ' ') ++inicio;
  // from_chars ignores the process locale, so the decimal point works where the system writes a
  // comma. It does not skip leading blanks, hence the loop before it, and it stops at the first
  // character that is no part of a number.
  const auto [fim, ec] = std::from_chars(inicio, v->data() + v->size(), d);
  // from_chars also accepts "inf" and "nan", which would spoil the clamps and sums made with the
  // result.
  if (ec != std::errc() || fim == inicio || !std::isfinite(d)) return padrao;
  return d;
}

// A spelling outside the two lists, such as "TRUE", gives the default rather than false.
bool Logico(const xmlNode* n, const char* nome, bool padrao) {
  const std::optional<std::string> v = Atributo(n, nome);
  if (!v) return padrao;
  if (*v == "True" || *v == "true" || *v == "1") return true;
  if (*v == "False" || *v == "false" || *v == "0") return false;
  return padrao;
}

double Limita(double v, double minimo, double maximo) { return std::clamp(v, minimo, maximo); }

// Engine units to millimetres. The limit is kept on both sides of zero because a line may have a
// negative width or height; Caixa removes the sign for other kinds.
double Mm(double unidades) { return Limita(unidades / kUnidadesPorMm, -kMaxSizeMm, kMaxSizeMm); }

// Older writers keep a memo's UTF-8 bytes as if each were a character
// ("Memo.UTF8"): those characters, taken back as bytes, are the text.
std::string DesfazUtf8Duplo(const std::string& texto) {
  // Example: "ã" is the bytes C3 A3, stored doubled as C3 83 C2 A3. The pair C3 83 gives back C3,
  // the pair C2 A3 gives back A3, and together they are "ã" again.
  std::string bytes;
  for (size_t i = 0; i < texto.size();) {
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c < 0x80) {
      bytes += texto[i++];
    } else if ((c >> 5) == 0x6 && i + 1 < texto.size()) {
      const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(texto[i + 1]) & 0x3Fu);
      // A character above U+00FF cannot stand for a byte, so the text was never doubled and is
      // returned as it came.
      if (cp > 0xFF) return texto;
      bytes += static_cast<char>(cp);
      i += 2;
    } else {
      return texto;
    }
  }
  // Guards text that was stored correctly: a single "ã" (C3 A3) folds to the lone byte E3, which
  // is not valid UTF-8, so the original is kept.
  return platform::IsValidUtf8(bytes) ? bytes : texto;
}

// Everything the reader found that it does not draw, each once.
class Relato {
 public:
  // Compares whole messages, so ten pictures leave one note, in the place where the first was met.
  void Anota(std::string oque) {
    if (std::find(itens_.begin(), itens_.end(), oque) == itens_.end()) itens_.push_back(std::move(oque));
  }
  // Callable only on an rvalue because it empties the list; take it after the last reader has run.
  std::vector<std::string> Itens() && { return std::move(itens_); }

 private:
  std::vector<std::string> itens_;
};

// A field named in a template by its alias ("Descrição") or its own name.
std::optional<std::string> CampoDoApelido(std::string_view nome) {
  // Exact matches in both lists are tried before any change of case, so aliases must match in case
  // and accents. The second pass compares names alone. A name found in both lists resolves to the
  // first one, and the result is always the field's own name, not the alias.
  for (const auto* lista : {&CamposProdutos(), &CamposCodBarraSeq()}) {
    for (const ReportField& f : *lista) {
      if (f.alias == nome || f.name == nome) return std::string(f.name);
    }
  }
  std::string maiusculo(nome);
  for (char& c : maiusculo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto* lista : {&CamposProdutos(), &CamposCodBarraSeq()}) {
    for (const ReportField& f : *lista) {
      if (f.name == maiusculo) return std::string(f.name);
    }
  }
  return std::nullopt;
}

// Strips tabs and line breaks as well as blanks. The result is a view into the caller's text and
// must not outlive it.
std::string_view Apara(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// `frxDataSet."Campo"` or `<frxDataSet."Campo">`: the field, or nullopt.
std::optional<std::string> ReferenciaCampo(std::string_view e) {
  // Example: `<frxDataSet."Preço final">` loses the angle brackets, then the data set name, the
  // point and the quotes, and `Preço final` goes to CampoDoApelido.
  e = Apara(e);
  if (e.size() >= 2 && e.front() == '<' && e.back() == '>') e = Apara(e.substr(1, e.size() - 2));
  if (e.substr(0, kReportDataSetName.size()) != kReportDataSetName) return std::nullopt;
  e.remove_prefix(kReportDataSetName.size());
  // Requiring the point right after the name keeps out another data set whose name merely begins
  // the same way.
  if (e.empty() || e.front() != '.') return std::nullopt;
  e.remove_prefix(1);
  if (e.size() >= 2 && e.front() == '"' && e.back() == '"') e = e.substr(1, e.size() - 2);
  // A quote still inside means a longer expression. In `frxDataSet."A" + frxDataSet."B"` the
  // outermost quotes are stripped above and the inner ones remain, so it is not mistaken for one
  // field.
  if (e.empty() || e.find('"') != std::string_view::npos) return std::nullopt;
  return CampoDoApelido(e);
}

// FormatFloat('#,##0.00', <frxDataSet."Preço final">) and FormatDateTime
// alike: the field and the pattern.
bool FuncaoDeFormato(std::string_view e, std::string& campo, std::string& formato) {
  // Both outputs are written together at the end, so a false result leaves them untouched.
  e = Apara(e);
  for (std::string_view funcao : {"FormatFloat", "FormatDateTime"}) {
    if (e.size() <= funcao.size() || e.substr(0, funcao.size()) != funcao) continue;
    std::string_view resto = Apara(e.substr(funcao.size()));
    if (resto.size() < 2 || resto.front() != '(' || resto.back() != ')') return false;
    resto = Apara(resto.substr(1, resto.size() - 2));
    if (resto.empty() || resto.front() != '\'') return false;
    // The pattern runs to the next quote, so the comma inside '#,##0.00' is not taken for the one
    // between the arguments.
    const size_t fecha = resto.find('\'', 1);
    if (fecha == std::string_view::npos) return false;
    const std::string_view padrao = resto.substr(1, fecha - 1);
    resto = Apara(resto.substr(fecha + 1));
    if (resto.empty() || resto.front() != ',') return false;
    const std::optional<std::string> c = ReferenciaCampo(resto.substr(1));
    if (!c) return false;
    campo = *c;
    formato = std::string(padrao);
    return true;
  }
  return false;
}

// The engine's numeric display formats ("%2.2n", "%g", "%.3f") as our
// patterns; a pattern of our kind passes as it is.
std::string PadraoNumerico(const std::string& formato) {
  // Examples: "%2.2n" has 2 places and type n, giving "#,##0.00"; "%.3f" gives "0.000"; "%g" gives
  // "0"; "%.0n" gives "#,##0". With no point, as in "%n", 2 places are assumed.
  if (formato.find('%') == std::string::npos) return formato;
  const size_t ponto = formato.find('.');
  int casas = 2;
  if (ponto != std::string::npos) {
    casas = 0;
    for (size_t i = ponto + 1; i < formato.size() && std::isdigit(static_cast<unsigned char>(formato[i])); ++i) {
      // The cap at each digit keeps a long run of digits from overflowing the int and limits the
      // zeros appended below.
      casas = std::min(9, casas * 10 + (formato[i] - '0'));
    }
  }
  const char tipo = formato.empty() ? 'f' : formato.back();
  if (tipo == 'g' || tipo == 'd') return "0";
  const std::string base = (tipo == 'n' || tipo == 'm') ? "#,##0" : "0";
  return casas > 0 ? base + "." + std::string(static_cast<size_t>(casas), '0') : base;
}

// A memo's text with its expressions rewritten to ours; what is not a field
// reference is reported and left out.
std::string TraduzMemo(std::string_view texto, std::string& formato, Relato& relato) {
  // `formato` is both input and output: it is filled from a formatting function only while still
  // empty. Text outside brackets is copied byte by byte, so UTF-8 passes through unchanged.
  std::string out;
  size_t pos = 0;
  while (pos < texto.size()) {
    if (texto[pos] != '[') {
      out += texto[pos++];
      continue;
    }
    // Brackets nest in expressions ("[IIF(x, [a], [b])]").
    size_t fim = pos + 1;
    int nivel = 1;
    while (fim < texto.size() && nivel > 0) {
      if (texto[fim] == '[') ++nivel;
      if (texto[fim] == ']') --nivel;
      ++fim;
    }
    if (nivel != 0) {  // no closing bracket: plain text
      out += texto.substr(pos);
      break;
    }
    // `fim` is one past the closing bracket, so two characters are taken off: for "[ab]" at
    // position 0, `fim` is 4 and the length is 2.
    const std::string_view expressao = texto.substr(pos + 1, fim - pos - 2);
    std::string campo, padrao;
    if (const std::optional<std::string> c = ReferenciaCampo(expressao)) {
      out += FieldExpression(*c);
    } else if (FuncaoDeFormato(expressao, campo, padrao)) {
      out += FieldExpression(campo);
      // An item has a single format, so the first pattern in the memo applies to the whole of it.
      if (formato.empty()) formato = padrao;
    } else {
      std::string mostra(expressao.substr(0, 60));
      relato.Anota("expressão [" + mostra + "]");
    }
    pos = fim;
  }
  return out;
}

FontSpec Fonte(const xmlNode* n) {
  FontSpec f;
  f.family = Texto(n, "Font.Name", "Arial");
  if (f.family.empty() || f.family.size() > 64) f.family = "Arial";
  // The sign of the height is dropped and 96 units count as 72 points. The default -13 gives 9.75,
  // which the rounding to tenths below makes 9.8. A readable Font.Size takes precedence over this.
  const double altura = Numero(n, "Font.Height", -13);
  double pontos = std::abs(altura) * 72.0 / 96.0;
  if (Atributo(n, "Font.Size")) pontos = Numero(n, "Font.Size", pontos);
  f.sizePt = Limita(std::round(pontos * 10) / 10, 1, 200);
  // A set of four style bits; any other number is no style a writer stores.
  const double bits = Numero(n, "Font.Style", 0);
  // The range is checked before the cast because converting a double that does not fit an int is
  // undefined. A value of 3, for instance, gives bold and italic.
  const int estilo = (bits >= 0 && bits <= 15) ? static_cast<int>(bits) : 0;
  f.bold = (estilo & 1) != 0;
  f.italic = (estilo & 2) != 0;
  f.underline = (estilo & 4) != 0;
  return f;
}

int Rotacao(const xmlNode* n, Relato& relato) {
  const double r = Numero(n, "Rotation", 0);
  // The double fmod brings negative angles into 0 to 360: -90 becomes 270, quarter 3.
  const double normal = std::fmod(std::fmod(r, 360) + 360, 360);
  const int quarto = static_cast<int>(std::lround(normal / 90)) % 4;
  // The second test covers angles just under a full turn: 359.8 rounds to quarter 4, which wraps
  // to 0, and is still close enough to 360. An angle of 45 becomes 90 and is noted.
  if (std::abs(normal - quarto * 90.0) > 0.5 && std::abs(normal - 360) > 0.5) relato.Anota("rotação fora de 90 graus");
  return quarto * 90;
}

// `item.kind` must be set before the call, since it decides whether negative extents survive.
void Caixa(const xmlNode* n, LabelItem& item) {
  item.xMm = Mm(Numero(n, "Left", 0));
  item.yMm = Mm(Numero(n, "Top", 0));
  item.widthMm = Mm(Numero(n, "Width", 0));
  item.heightMm = Mm(Numero(n, "Height", 0));
  // Only a line runs in any direction; a box has no negative extent.
  if (item.kind != ItemKind::kLine) {
    item.widthMm = std::max(0.0, item.widthMm);
    item.heightMm = std::max(0.0, item.heightMm);
  }
}

// Script handlers hung on an object or band ("OnBeforePrint").
void AnotaEventos(const xmlNode* n, Relato& relato) {
  // Any attribute that starts with "On" and holds a value counts, whichever event it is. The
  // message is the same for all, so Relato keeps one.
  for (const xmlAttr* a = n->properties; a != nullptr; a = a->next) {
    const std::string_view nome = reinterpret_cast<const char*>(a->name);
    if (nome.size() > 2 && nome.substr(0, 2) == "On" && !Texto(n, std::string(nome).c_str()).empty()) {
      relato.Anota("eventos do script");
    }
  }
}

// Picks the text, then the format, then the placement. Notes made on the way stay in `relato` even
// when the memo turns out empty and is dropped.
std::optional<LabelItem> Memo(const xmlNode* n, Relato& relato) {
  LabelItem item;
  item.kind = ItemKind::kText;
  Caixa(n, item);
  item.font = Fonte(n);
  std::string texto;
  // The first attribute present wins, even if it is empty; only Memo.UTF8 needs the double
  // encoding undone.
  if (auto t = Atributo(n, "Text")) {
    texto = *t;
  } else if (auto w = Atributo(n, "Memo.UTF8W")) {
    texto = *w;
  } else if (auto u = Atributo(n, "Memo.UTF8")) {
    texto = DesfazUtf8Duplo(*u);
  } else if (auto m = Atributo(n, "Memo.Text")) {
    texto = *m;
  }
  std::string formato;
  // A data field replaces the memo's own text altogether. If it is unknown the text stays empty,
  // and the memo is noted and left out.
  const std::string campoDados = Texto(n, "DataField");
  if (!campoDados.empty()) {
    if (auto c = CampoDoApelido(campoDados)) {
      item.text = FieldExpression(*c);
    } else {
      relato.Anota("campo \"" + campoDados.substr(0, 60) + "\"");
    }
  } else if (Logico(n, "AllowExpressions", true)) {
    item.text = TraduzMemo(texto, formato, relato);
  } else {
    item.text = texto;
  }
  // Lines end in CR LF in the engine's text.
  item.text.erase(std::remove(item.text.begin(), item.text.end(), '\r'), item.text.end());
  while (!item.text.empty() && item.text.back() == '\n') item.text.pop_back();
  // The limit counts bytes, so the cut can fall inside a multi-byte character; the loop after it
  // drops bytes until the text is valid UTF-8 again.
  if (item.text.size() > kMaxTextBytes) {
    relato.Anota("texto além de " + std::to_string(kMaxTextBytes) + " caracteres");
    item.text.resize(kMaxTextBytes);
    while (!item.text.empty() && !platform::IsValidUtf8(item.text)) item.text.pop_back();
  }
  const std::string tipoFormato = Texto(n, "DisplayFormat.Kind", "fkText");
  const std::string padrao = Texto(n, "DisplayFormat.FormatStr");
  // A numeric display format overrides a pattern found in an expression, and without a pattern of
  // its own it becomes "0.00". A date format overrides only when it states one.
  if (tipoFormato == "fkNumeric") formato = PadraoNumerico(padrao.empty() ? "%2.2f" : padrao);
  if (tipoFormato == "fkDateTime" && !padrao.empty()) formato = padrao;
  // Dropped rather than cut, because a shortened pattern could format the value differently.
  if (formato.size() > kMaxTextBytes) formato.clear();
  item.format = formato;
  const std::string h = Texto(n, "HAlign", "haLeft");
  // Unknown alignment names fall to left here and to top below.
  item.align = h == "haRight" ? Align::kRight : h == "haCenter" ? Align::kCenter : h == "haBlock" ? Align::kJustify
                                                                                                    : Align::kLeft;
  const std::string v = Texto(n, "VAlign", "vaTop");
  item.valign = v == "vaCenter" ? VAlign::kCenter : v == "vaBottom" ? VAlign::kBottom : VAlign::kTop;
  item.rotation = Rotacao(n, relato);
  const std::string moldura = Texto(n, "Frame.Typ");
  if (!moldura.empty() && moldura != "0" && moldura != "[]") relato.Anota("bordas de textos");
  // Tested last so that the rotation and frame of an empty memo are still noted.
  if (item.text.empty()) return std::nullopt;
  return item;
}

std::optional<LabelItem> CodigoBarras(const xmlNode* n, Relato& relato) {
  LabelItem item;
  item.kind = ItemKind::kBarcode;
  Caixa(n, item);
  item.font = Fonte(n);
  item.showText = Logico(n, "ShowText", true);
  item.rotation = Rotacao(n, relato);
  const std::string tipo = Texto(n, "BarType", "bcCode39");
  // EAN-13 needs the exact name, while the next two match by prefix, so the variants of Code 128
  // and of Code 39 each share one symbology.
  if (tipo == "bcCodeEAN13") {
    item.symbology = SymbologyRequest::kEan13;
  } else if (tipo.rfind("bcCode128", 0) == 0) {
    item.symbology = SymbologyRequest::kCode128;
  } else if (tipo.rfind("bcCode39", 0) == 0) {
    item.symbology = SymbologyRequest::kCode39;
  } else {
    item.symbology = SymbologyRequest::kAuto;
    relato.Anota("código de barras " + tipo.substr(0, 40) + " (impresso como EAN-13 ou Code-128)");
  }
  // The field is looked for in DataField, then Expression, then the text in brackets. An unknown
  // DataField falls through to the others, but a non-empty Expression that names no field ends the
  // search.
  std::optional<std::string> campo;
  const std::string campoDados = Texto(n, "DataField");
  if (!campoDados.empty()) campo = CampoDoApelido(campoDados);
  if (!campo) {
    std::string expressao = Texto(n, "Expression");
    if (expressao.empty()) {
      // The value may sit in the text as an expression in brackets.
      std::string t = std::string(Apara(Texto(n, "Text")));
      // Takes off the square brackets, which ReferenciaCampo does not accept.
      if (t.size() >= 2 && t.front() == '[' && t.back() == ']') expressao = t.substr(1, t.size() - 2);
    }
    campo = ReferenciaCampo(expressao);
  }
  if (!campo) {
    relato.Anota("código de barras sem campo de dados");
    return std::nullopt;
  }
  item.field = *campo;
  return item;
}

std::optional<LabelItem> Linha(const xmlNode* n) {
  LabelItem item;
  item.kind = ItemKind::kLine;
  Caixa(n, item);
  // The pen width is in engine units like the position, so it is converted before being held to 0
  // to 20 mm.
  item.lineWidthMm = Limita(Mm(Numero(n, "Frame.Width", 1)), 0, 20);
  return item;
}

std::optional<LabelItem> Forma(const xmlNode* n, Relato& relato) {
  const std::string forma = Texto(n, "Shape", "skRectangle");
  // Rounded rectangles are taken as plain ones; other shapes are noted and left out.
  if (forma != "skRectangle" && forma != "skRoundRectangle") {
    relato.Anota("formas " + forma.substr(0, 40));
    return std::nullopt;
  }
  LabelItem item;
  item.kind = ItemKind::kRect;
  Caixa(n, item);
  item.lineWidthMm = Limita(Mm(Numero(n, "Frame.Width", 1)), 0, 20);
  return item;
}

bool Elemento(const xmlNode* n) { return n != nullptr && n->type == XML_ELEMENT_NODE; }

// One object of a band or of the page, added to `itens` when our engine
// draws it. False once the list is full.
bool LeObjeto(const xmlNode* n, std::vector<LabelItem>& itens, Relato& relato) {
  if (!Logico(n, "Visible", true)) return true;  // not printed by the engine either
  AnotaEventos(n, relato);
  const std::string classe = Nome(n);
  std::optional<LabelItem> item;
  if (classe == "TfrxMemoView") {
    item = Memo(n, relato);
  } else if (classe == "TfrxBarCodeView") {
    item = CodigoBarras(n, relato);
  } else if (classe == "TfrxLineView") {
    item = Linha(n);
  } else if (classe == "TfrxShapeView") {
    item = Forma(n, relato);
  } else if (classe == "TfrxPictureView") {
    relato.Anota("imagens");
  } else {
    relato.Anota("objetos " + classe.substr(0, 40));
  }
  // An object with nothing to draw is no reason to stop, so the caller goes on to the next.
  if (!item) return true;
  // The limit applies to the list passed in, so page objects and label objects are counted
  // separately.
  if (itens.size() >= kMaxItems) {
    relato.Anota("objetos além de " + std::to_string(kMaxItems));
    return false;
  }
  itens.push_back(std::move(*item));
  return true;
}

// The objects of the label band, in drawing order.
void LeObjetos(const xmlNode* banda, std::vector<LabelItem>& itens, Relato& relato) {
  // Visits direct children only; objects nested inside another object are not read.
  for (const xmlNode* n = banda->children; n != nullptr; n = n->next) {
    if (Elemento(n) && !LeObjeto(n, itens, relato)) return;
  }
}

// An empty main block counts as no script: "begin\r\n\r\nend." shrinks to "beginend." in any
// letter case. A comment inside it is enough to count as a script.
bool ScriptVazio(std::string_view script) {
  std::string resto;
  for (char c : script) {
    if (!std::isspace(static_cast<unsigned char>(c))) resto += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return resto.empty() || resto == "beginend.";
}

void LePagina(const xmlNode* pagina, LabelTemplate& t, Relato& relato) {
  PageSetup& p = t.page;
  // Paper size and margins are used as millimetres directly, unlike band and object measures,
  // which go through Mm. The defaults are an A4 sheet with 10 mm margins.
  p.widthMm = Limita(Numero(pagina, "PaperWidth", 210), 1, kMaxSizeMm);
  p.heightMm = Limita(Numero(pagina, "PaperHeight", 297), 1, kMaxSizeMm);
  p.marginLeftMm = Limita(Numero(pagina, "LeftMargin", 10), 0, kMaxSizeMm);
  p.marginRightMm = Limita(Numero(pagina, "RightMargin", 10), 0, kMaxSizeMm);
  p.marginTopMm = Limita(Numero(pagina, "TopMargin", 10), 0, kMaxSizeMm);
  p.marginBottomMm = Limita(Numero(pagina, "BottomMargin", 10), 0, kMaxSizeMm);
  AnotaEventos(pagina, relato);

  const xmlNode* banda = nullptr;
  // Objects that sit on the page itself, outside any band: the engine prints
  // them on every page it makes.
  std::vector<const xmlNode*> objetosDaPagina;
  for (const xmlNode* n = pagina->children; n != nullptr; n = n->next) {
    if (!Elemento(n)) continue;
    const std::string classe = Nome(n);
    // Only the first data band becomes the label. The loop just sorts the children, since where
    // the page's objects go depends on whether such a band turns up at all.
    if (classe == "TfrxMasterData" && banda == nullptr) {
      banda = n;
    } else if (classe == "TfrxMasterData") {
      relato.Anota("bandas de dados além da primeira");
    } else if (n->children != nullptr && classe.find("View") == std::string::npos) {
      // A band without child elements would print nothing, so it is passed over without a note;
      // text nodes do not count as objects.
      bool temObjetos = false;
      for (const xmlNode* c = n->children; c != nullptr; c = c->next) temObjetos = temObjetos || Elemento(c);
      if (temObjetos) relato.Anota("banda " + classe.substr(0, 40));
    } else if (classe.find("View") != std::string::npos) {
      objetosDaPagina.push_back(n);
    }
  }

  // The width between the margins, 190 mm for the defaults, held to at least 1 mm in case the
  // margins take up the whole sheet.
  const double largura = std::max(1.0, p.widthMm - p.marginLeftMm - p.marginRightMm);
  LabelGrid& g = t.label;
  g.gapYMm = 0;  // rows of the band follow one another
  g.gapXMm = 0;
  const int colunasPagina = static_cast<int>(Limita(Numero(pagina, "Columns", 0), 0, kMaxColumns));
  if (banda == nullptr) {
    // One label a page (a shipping label, a customer label): the page's
    // objects are that label, printed with its own record.
    g.columns = 1;
    g.widthMm = largura;
    g.heightMm = std::max(1.0, p.heightMm - p.marginTopMm - p.marginBottomMm);
    // These go to the label's items, not to pageItems, so their field references are filled from
    // the record of that label.
    for (const xmlNode* n : objetosDaPagina) {
      if (!LeObjeto(n, t.items, relato)) break;
    }
    if (objetosDaPagina.empty()) relato.Anota("página sem banda de dados");
    return;
  }
  // Several labels a sheet: the page's objects go once on each sheet.
  for (const xmlNode* n : objetosDaPagina) {
    if (!LeObjeto(n, t.pageItems, relato)) break;
  }
  AnotaEventos(banda, relato);
  g.heightMm = Limita(Mm(Numero(banda, "Height", 0)), 1, kMaxSizeMm);
  const int colunasBanda = static_cast<int>(Limita(Numero(banda, "Columns", 0), 0, kMaxColumns));
  // Columns on the band take precedence over columns on the page. The band's column width and gap
  // are in engine units, the page's column width in millimetres.
  if (colunasBanda > 1) {
    g.columns = colunasBanda;
    const double coluna = Mm(Numero(banda, "ColumnWidth", 0));
    g.gapXMm = Limita(Mm(Numero(banda, "ColumnGap", 0)), 0, kMaxSizeMm);
    // Without a usable column width the space is shared out: 190 mm with 3 columns and 5 mm gaps
    // gives (190 - 10) / 3 = 60 mm.
    g.widthMm = coluna >= 1 ? coluna : std::max(1.0, (largura - g.gapXMm * (g.columns - 1)) / g.columns);
  } else if (colunasPagina > 1) {
    g.columns = colunasPagina;
    const double coluna = Numero(pagina, "ColumnWidth", 0);
    g.widthMm = coluna >= 1 ? Limita(coluna, 1, kMaxSizeMm) : std::max(1.0, largura / g.columns);
    // Column positions (mm from the left margin, one a line) set the gap.
    const std::string posicoes = Texto(pagina, "ColumnPositions.Text");
    std::vector<double> lidas;
    size_t inicio = 0;
    // Two positions are enough, as the gap is taken to be the same between all columns. A CR LF
    // pair yields an empty line in between, which does not parse and is skipped.
    while (inicio < posicoes.size() && lidas.size() < 2) {
      size_t fim = posicoes.find_first_of("\r\n", inicio);
      if (fim == std::string::npos) fim = posicoes.size();
      double v = 0;
      const std::string linha(Apara(std::string_view(posicoes).substr(inicio, fim - inicio)));
      const auto [ptr, ec] = std::from_chars(linha.data(), linha.data() + linha.size(), v);
      if (ec == std::errc() && ptr != linha.data() && std::isfinite(v)) lidas.push_back(v);
      inicio = fim + 1;
    }
    // Positions 0 and 95 with a 90 mm column give a 5 mm gap; overlapping columns give 0.
    if (lidas.size() == 2) g.gapXMm = Limita(lidas[1] - lidas[0] - g.widthMm, 0, kMaxSizeMm);
  } else {
    g.columns = 1;
    g.widthMm = Limita(Mm(Numero(banda, "Width", 0)), 1, kMaxSizeMm);
    // An absent width would have been clamped to 1 mm above, so the full width between the margins
    // replaces it.
    if (!Atributo(banda, "Width")) g.widthMm = largura;
  }
  LeObjetos(banda, t.items, relato);
}

}  // namespace

// Looks at one character only: our own layouts are stored as JSON, which cannot begin with '<'. A
// true result does not mean the XML is well formed.
bool PareceModeloFr3(std::string_view stored) {
  // A byte-order mark and blanks may come first.
  if (stored.substr(0, 3) == "\xEF\xBB\xBF") stored.remove_prefix(3);
  stored = Apara(stored);
  return !stored.empty() && stored.front() == '<';
}

ModeloLido LeModeloFr3(std::string_view stored) {
  // Checked before anything is parsed and before the size is narrowed to int for libxml2.
  if (stored.size() > kMaxModeloFr3Bytes) Falha("conteúdo grande demais");
  // No network, no entity substitution; a document type declaration (where
  // entities would be declared) is refused below.
  const int opcoes = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS;
  const int tamanho = static_cast<int>(stored.size());
  // The first try lets the parser find the encoding itself, with UTF-8 as the default. Accented
  // Windows-1252 text is seldom valid UTF-8, so it normally fails here and reaches the second try.
  Doc doc(xmlReadMemory(stored.data(), tamanho, nullptr, nullptr, opcoes));
  if (!doc) {
    // Templates saved without a declaration in the shops' code page.
    doc.reset(xmlReadMemory(stored.data(), tamanho, nullptr, "WINDOWS-1252", opcoes));
  }
  if (!doc) Falha("XML mal formado");
  if (doc->intSubset != nullptr || doc->extSubset != nullptr) Falha("declaração de tipo de documento não aceita");
  const xmlNode* raiz = xmlDocGetRootElement(doc.get());
  if (raiz == nullptr || Nome(raiz) != "TfrxReport") Falha("a raiz não é TfrxReport");

  Relato relato;
  if (!ScriptVazio(Texto(raiz, "ScriptText.Text"))) relato.Anota("script do relatório");
  AnotaEventos(raiz, relato);
  ModeloLido lido;
  lido.doMotorRelatorio = true;
  const xmlNode* pagina = nullptr;
  for (const xmlNode* n = raiz->children; n != nullptr; n = n->next) {
    // Other children of the root are skipped without a note; only further report pages are
    // mentioned.
    if (!Elemento(n) || Nome(n) != "TfrxReportPage") continue;
    if (pagina == nullptr) {
      pagina = n;
    } else {
      relato.Anota("páginas além da primeira");
    }
  }
  if (pagina == nullptr) Falha("sem página de relatório");
  LePagina(pagina, lido.layout, relato);
  lido.naoDesenhado = std::move(relato).Itens();
  // What we read must be a layout our own format keeps.
  try {
    (void)LabelTemplate::FromJson(lido.layout.ToJson());
  } catch (const LabelTemplateError& e) {
    // Thrown again through Falha so that the message names the template as the cause.
    Falha(e.what());
  }
  return lido;
}

}  // namespace packages::labels
