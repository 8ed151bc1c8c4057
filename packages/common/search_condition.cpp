/*
 * Parses a small SQL-like condition into a tree and evaluates it against a data row. Parser reads
 * one token ahead and descends through Or, And and Primary, so AND binds tighter than OR. Literals
 * stay as text in the tree and are converted only when compared, by the kind of the field's value.
 * Parse errors come back as a message, while a value that cannot be compared simply does not
 * match.
 */
#include "packages/common/search_condition.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"

namespace packages {

enum class Op { kEq, kNe, kLt, kGt, kLe, kGe, kLike };

// An inner node uses left and right; a comparison uses field, op and literal. Nodes are const once
// linked, so copies of a condition can share one tree.
struct SearchCondition::Node {
  enum class Kind { kAnd, kOr, kCompare } kind = Kind::kCompare;
  std::shared_ptr<const Node> left, right;
  std::string field;  // upper case
  Op op = Op::kEq;
  std::string literal;
  bool literalIsText = false;
};

namespace {

using Node = SearchCondition::Node;

enum class Tok { kIdent, kNumber, kText, kLParen, kRParen, kOp, kAnd, kOr, kLike, kEnd };

struct Token {
  Tok kind = Tok::kEnd;
  std::string text;
  Op op = Op::kEq;
};

// Each method starts with current_ holding the first token of its part and ends with current_ on
// the token after it. A null result means erro has been filled.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::shared_ptr<const Node> Parse(std::string& erro) {
    if (!Next(erro)) return nullptr;
    auto root = Or(0, erro);
    // A complete condition must use up the text: in "A = 1 B = 2" the name B is left over and the
    // whole is refused.
    if (root && current_.kind != Tok::kEnd) {
      erro = "texto inesperado após a condição";
      return nullptr;
    }
    return root;
  }

 private:
  static bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
  // The dot belongs to the name, so "M.CODIGO" is one field, qualifier included.
  static bool IdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '.';
  }

  bool Next(std::string& erro) {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // A fresh token has kind kEnd, so running out of text needs no further marking.
    current_ = Token{};
    if (pos_ >= text_.size()) return true;
    const char c = text_[pos_];
    if (c == '(') {
      current_.kind = Tok::kLParen;
      ++pos_;
    } else if (c == ')') {
      current_.kind = Tok::kRParen;
      ++pos_;
    } else if (c == '=' || c == '<' || c == '>') {
      current_.kind = Tok::kOp;
      // Two-character operators are tested before "<" and ">" alone; otherwise "<=" would split
      // into "<" and a stray "=".
      const char n = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
      if (c == '=') {
        current_.op = Op::kEq;
        pos_ += 1;
      } else if (c == '<' && n == '>') {
        current_.op = Op::kNe;
        pos_ += 2;
      } else if (c == '<' && n == '=') {
        current_.op = Op::kLe;
        pos_ += 2;
      } else if (c == '>' && n == '=') {
        current_.op = Op::kGe;
        pos_ += 2;
      } else {
        current_.op = c == '<' ? Op::kLt : Op::kGt;
        pos_ += 1;
      }
    } else if (c == '\'') {
      current_.kind = Tok::kText;
      ++pos_;
      while (true) {
        if (pos_ >= text_.size()) {
          erro = "texto entre aspas sem fim";
          return false;
        }
        if (text_[pos_] == '\'') {
          // A doubled quote stands for one quote inside the text: 'D''AGUA' yields D'AGUA.
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            current_.text += '\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        current_.text += text_[pos_++];
      }
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+') {
      // A sign is always part of the number, as the grammar has no arithmetic: "A=-5" gives A, =
      // and -5. Only the presence of a digit is checked here; whether the text converts is settled
      // at comparison.
      current_.kind = Tok::kNumber;
      size_t start = pos_;
      if (c == '-' || c == '+') ++pos_;
      bool digits = false;
      while (pos_ < text_.size() &&
             (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.' || text_[pos_] == ',')) {
        digits = digits || std::isdigit(static_cast<unsigned char>(text_[pos_]));
        ++pos_;
      }
      if (!digits) {
        erro = "número inválido";
        return false;
      }
      current_.text = std::string(text_.substr(start, pos_ - start));
    } else if (IdentStart(c)) {
      size_t start = pos_;
      while (pos_ < text_.size() && IdentChar(text_[pos_])) ++pos_;
      // Upper-casing makes keywords and field names case-blind; quoted text does not pass here and
      // keeps its case.
      current_.text = platform::ToUpper(text_.substr(start, pos_ - start));
      if (current_.text == "AND") {
        current_.kind = Tok::kAnd;
      } else if (current_.text == "OR") {
        current_.kind = Tok::kOr;
      } else if (current_.text == "LIKE") {
        current_.kind = Tok::kLike;
      } else {
        current_.kind = Tok::kIdent;
      }
    } else {
      erro = std::string("caractere inesperado na condição");
      return false;
    }
    return true;
  }

  // Joins from the left, and each side is a whole AND chain: "A = 1 OR B = 2 AND C = 3" becomes A
  // or (B and C).
  std::shared_ptr<const Node> Or(int depth, std::string& erro) {
    auto left = And(depth, erro);
    while (left && current_.kind == Tok::kOr) {
      if (!Next(erro)) return nullptr;
      auto right = And(depth, erro);
      if (!right) return nullptr;
      auto node = std::make_shared<Node>();
      node->kind = Node::Kind::kOr;
      node->left = std::move(left);
      node->right = std::move(right);
      left = std::move(node);
    }
    return left;
  }

  // Passes depth on unchanged, since only parentheses nest.
  std::shared_ptr<const Node> And(int depth, std::string& erro) {
    auto left = Primary(depth, erro);
    while (left && current_.kind == Tok::kAnd) {
      if (!Next(erro)) return nullptr;
      auto right = Primary(depth, erro);
      if (!right) return nullptr;
      auto node = std::make_shared<Node>();
      node->kind = Node::Kind::kAnd;
      node->left = std::move(left);
      node->right = std::move(right);
      left = std::move(node);
    }
    return left;
  }

  std::shared_ptr<const Node> Primary(int depth, std::string& erro) {
    if (current_.kind == Tok::kLParen) {
      // Each parenthesis recurses through Or, And and Primary again, so this limit bounds the
      // parser's stack. Exactly kMaxDepth levels are accepted.
      if (depth + 1 > SearchCondition::kMaxDepth) {
        erro = "condição aninhada demais";
        return nullptr;
      }
      if (!Next(erro)) return nullptr;
      auto inner = Or(depth + 1, erro);
      if (!inner) return nullptr;
      if (current_.kind != Tok::kRParen) {
        erro = "falta fechar parênteses";
        return nullptr;
      }
      if (!Next(erro)) return nullptr;
      return inner;
    }
    if (current_.kind != Tok::kIdent) {
      erro = "esperado o nome de um campo";
      return nullptr;
    }
    auto node = std::make_shared<Node>();
    node->field = current_.text;
    if (!Next(erro)) return nullptr;
    if (current_.kind == Tok::kOp) {
      node->op = current_.op;
    } else if (current_.kind == Tok::kLike) {
      node->op = Op::kLike;
    } else {
      erro = "esperado um operador de comparação";
      return nullptr;
    }
    if (!Next(erro)) return nullptr;
    if (current_.kind != Tok::kNumber && current_.kind != Tok::kText) {
      erro = "esperado um valor";
      return nullptr;
    }
    // A LIKE literal is a pattern, so "A LIKE 5" is refused while parsing instead of never
    // matching.
    if (node->op == Op::kLike && current_.kind != Tok::kText) {
      erro = "LIKE pede um texto entre aspas";
      return nullptr;
    }
    node->literal = current_.text;
    node->literalIsText = current_.kind == Tok::kText;
    if (!Next(erro)) return nullptr;
    return node;
  }

  std::string_view text_;
  size_t pos_ = 0;
  Token current_;
};

// Needs only == and < from the type; the other comparisons are built from these two. LIKE is
// handled before this is called.
template <typename T>
bool Compara(const T& a, const T& b, Op op) {
  switch (op) {
    case Op::kEq: return a == b;
    case Op::kNe: return !(a == b);
    case Op::kLt: return a < b;
    case Op::kGt: return b < a;
    case Op::kLe: return !(b < a);
    case Op::kGe: return !(a < b);
    case Op::kLike: return false;
  }
  return false;
}

std::string_view SemBrancosFinais(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool ComparaCampo(const platform::db::Value& valor, const Node& node) {
  using Kind = platform::db::Value::Kind;
  // A null matches nothing, not even "<>". As the grammar has no NOT, false here gives the same
  // outcome as SQL's unknown.
  if (valor.IsNull()) return false;
  if (node.op == Op::kLike) {
    if (valor.GetKind() == Kind::kBinary) return false;
    // LIKE works on the formatted value, so it applies to numbers and dates too. Trailing blanks
    // are dropped from the field but still count in the pattern.
    return LikeMatches(SemBrancosFinais(platform::db::FormatValue(valor)), node.literal);
  }
  switch (valor.GetKind()) {
    case Kind::kInteger:
    case Kind::kDecimal: {
      std::optional<platform::db::Decimal> literal = platform::db::Decimal::Parse(node.literal);
      // A literal that does not convert makes the comparison false for every operator, "<>"
      // included.
      if (!literal) return false;
      const platform::db::Decimal campo =
          valor.GetKind() == Kind::kInteger ? platform::db::Decimal(valor.AsInteger(), 0) : valor.AsDecimal();
      return Compara(campo, *literal, node.op);
    }
    case Kind::kDouble: {
      std::string texto = node.literal;
      for (char& c : texto) {
        // A decimal comma is accepted: "2,5" is read as 2.5.
        if (c == ',') c = '.';
      }
      char* fim = nullptr;
      const double literal = std::strtod(texto.c_str(), &fim);
      // The end pointer must reach the end of the text, so '12abc' is rejected instead of being
      // read as 12. Infinity and NaN are rejected too.
      if (texto.empty() || fim != texto.c_str() + texto.size() || !std::isfinite(literal)) return false;
      return Compara(valor.AsDouble(), literal, node.op);
    }
    case Kind::kTimestamp: {
      std::optional<platform::TDateTime> literal = platform::ParseDateTime(node.literal);
      if (!literal) return false;
      return Compara(valor.AsTimestamp().value, *literal, node.op);
    }
    case Kind::kText:
      // Trailing blanks are ignored on both sides, so a padded "AB  " equals 'AB'.
      return Compara(SemBrancosFinais(valor.AsText()), SemBrancosFinais(node.literal), node.op);
    case Kind::kBinary:
    case Kind::kNull:
      return false;
  }
  return false;
}

// The right side is looked up only when the left has not settled the result.
bool Avalia(const Node& node, const SearchCondition::Campo& campo) {
  switch (node.kind) {
    case Node::Kind::kAnd: return Avalia(*node.left, campo) && Avalia(*node.right, campo);
    case Node::Kind::kOr: return Avalia(*node.left, campo) || Avalia(*node.right, campo);
    case Node::Kind::kCompare: break;
  }
  // A field the lookup does not know gives a null pointer and counts as not matching.
  const platform::db::Value* valor = campo(node.field);
  return valor != nullptr && ComparaCampo(*valor, node);
}

void Campos(const Node& node, std::vector<std::string>& out) {
  if (node.kind == Node::Kind::kCompare) {
    out.push_back(node.field);
    return;
  }
  Campos(*node.left, out);
  Campos(*node.right, out);
}

}  // namespace

std::optional<SearchCondition> SearchCondition::Parse(std::string_view text, std::string* erro) {
  std::string motivo;
  // Checked before parsing, which also bounds the size of the tree.
  if (text.size() > kMaxLength) {
    motivo = "condição longa demais";
  } else {
    Parser parser(text);
    if (auto root = parser.Parse(motivo)) return SearchCondition(std::move(root));
  }
  // Written only on failure; after a successful parse the caller's string is unchanged.
  if (erro != nullptr) *erro = motivo;
  return std::nullopt;
}

// Names come upper-cased in the order written, and a field used twice appears twice.
std::vector<std::string> SearchCondition::Fields() const {
  std::vector<std::string> out;
  Campos(*root_, out);
  return out;
}

bool SearchCondition::Matches(const platform::db::DataSet& dataSet, size_t row) const {
  return Matches([&](const std::string& nome) -> const platform::db::Value* {
    for (size_t i = 0; i < dataSet.FieldCount(); ++i) {
      // The tree holds upper-case names, so the column name is raised to match. The first column
      // with that name wins.
      if (platform::ToUpper(dataSet.FieldName(i)) == nome) return &dataSet.GetAt(row, i);
    }
    return nullptr;
  });
}

bool SearchCondition::Matches(const Campo& campo) const { return Avalia(*root_, campo); }

bool LikeMatches(std::string_view text, std::string_view pattern) {
  // Iterative wildcard match with one backtrack point: linear in practice,
  // never recursive, whatever the pattern.
  size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == text[t])) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '%') {
      // Remembers the place after the wildcard and first lets it cover nothing.
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last wildcard takes one more character and matching resumes after it.
      // With "ABC" and "A%C", C fails against B, the wildcard takes B, and C then matches.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  // Once the text is used up, only wildcards may remain in the pattern: "AB" matches "AB%" but not
  // "ABC".
  return p == pattern.size();
}

}  // namespace packages
