// Internal to the PSQL body parser's files: the recursion bound of its
// grammar and the word-list test they share. Not for callers.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "updater/engine/ib_ex_parser.h"

namespace updater::engine {

inline constexpr int kMaxParseDepth = 200;  // nesting beyond this is reported, not followed

inline bool IsAnyWord(const std::string& word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Bounds the recursion of the expression and statement grammar, so a
// thousand nested brackets cannot exhaust the stack.
class TIbExParser::DepthGuard {
 public:
  explicit DepthGuard(TIbExParser& parser) : parser_(parser) {
    if (++parser_.depth_ > kMaxParseDepth && !parser_.tooDeep_) {
      parser_.tooDeep_ = true;
      parser_.Error("Expression nested too deeply.");
    }
  }
  ~DepthGuard() { --parser_.depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool TooDeep() const { return parser_.depth_ > kMaxParseDepth; }

 private:
  TIbExParser& parser_;
};

}  // namespace updater::engine
