/*
 * Checks the comment scanner through tables of source texts and expected results, among them
 * doubled quotes, unclosed quotes and comments, and empty text.
 */
#include "updater/comparer/source_text.h"

#include <gtest/gtest.h>

namespace updater::comparer {
namespace {

TEST(SourceText, ALineCommentIsFoundOnlyOutsideQuotesAndBlockComments) {
  const std::pair<const char*, bool> cases[] = {
      {"CURRENT_ROLE -- who ran it", true},
      {"(ID + 1) -- trailing", true},
      {"'a' -- it's 'quoted'", true},
      {"'it''s' -- x", true},
      {"(ID -- chave\r\n  + 1)", false},
      {"1 -- x\n", false},
      {"'--x'", false},
      {"\"A--B\"", false},
      {"'it''s -- no'", false},
      {"/* -- */ 1", false},
      {"1 /* open -- x", false},
      {"'open -- x", false},
      {"-", false},
      {"", false},
  };
  // One flag serves both checks: EndingItsLine must add the line break exactly where
  // EndsInLineComment answers true, and leave the text alone elsewhere.
  for (const auto& [source, ends] : cases) {
    SCOPED_TRACE(source);
    EXPECT_EQ(EndsInLineComment(source), ends);
    EXPECT_EQ(EndingItsLine(source), std::string(source) + (ends ? "\r\n" : ""));
  }
}

TEST(SourceText, TheCommentsBeforeACheckAreLeftOut) {
  // The first row keeps its trailing comment, as only what stands before the first word goes; a
  // text of comments alone leaves nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"-- quem rodou\n  CHECK (VALUE > 0) -- fim", "CHECK (VALUE > 0) -- fim"},
      {"/* a */ -- b\r\n\tCHECK (VALUE > 0)", "CHECK (VALUE > 0)"},
      {"CHECK (VALUE > 0)", "CHECK (VALUE > 0)"},
      {"  'q' -- c", "'q' -- c"},
      {"-- only a comment", ""},
      {"", ""},
  };
  for (const auto& [source, rest] : cases) EXPECT_EQ(AfterLeadingComments(source), rest) << source;
}

}  // namespace
}  // namespace updater::comparer
