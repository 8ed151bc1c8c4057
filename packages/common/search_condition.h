// SearchCondition: the filter text the packages hand to Busca_Registro
// ("(CLIE_ID=12)", "GENE_NUMBER1 = 1 AND GENE_EMPR_ID = 3",
// "DESCRICAO LIKE 'AB%'"), parsed and evaluated on rows in memory. It is
// often built from what a user typed, so it is never turned into SQL and
// anything outside the grammar is refused:
//   condition  := or
//   or         := and { OR and }
//   and        := primary { AND primary }
//   primary    := "(" or ")" | FIELD op literal
//   op         := = | <> | < | > | <= | >= | LIKE
//   literal    := number | 'text' ('' for a quote)
// Keywords and field names without regard to case; LIKE takes a quoted
// pattern with % (any run) and _ (one character). Input is bounded (length,
// nesting). A value type; any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/data_set.h"

namespace packages {

class SearchCondition {
 public:
  // Longest text and deepest nesting accepted.
  static constexpr size_t kMaxLength = 4096;
  static constexpr int kMaxDepth = 32;

  // The parsed condition, or nullopt (with the reason in `erro` when given)
  // for text outside the grammar or the bounds.
  static std::optional<SearchCondition> Parse(std::string_view text, std::string* erro = nullptr);

  // Upper-cased names of the fields the condition reads.
  std::vector<std::string> Fields() const;

  // True when row `row` of `dataSet` satisfies the condition. Each literal is
  // read in the kind of the field's value (integer, decimal, floating,
  // date "dd/mm/yyyy[ hh:mm:ss]", text); a literal that does not read as
  // such, a null field or a field the data set lacks makes its comparison
  // false. Text compares without trailing blanks, case kept.
  bool Matches(const platform::db::DataSet& dataSet, size_t row) const;

  // The same on any row: `campo` gives the value of an upper-cased field
  // name, or null for a field the row lacks.
  using Campo = std::function<const platform::db::Value*(const std::string& campo)>;
  bool Matches(const Campo& campo) const;

  struct Node;

 private:
  explicit SearchCondition(std::shared_ptr<const Node> root) : root_(std::move(root)) {}
  std::shared_ptr<const Node> root_;
};

// % and _ pattern match of LIKE on whole texts.
bool LikeMatches(std::string_view text, std::string_view pattern);

}  // namespace packages
