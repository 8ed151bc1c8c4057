/*
 * Runs FiltrarOS_SQL on a small set of orders and compares the ids left in the dataset, then
 * checks LeFases alone. Each filter call reopens the list, so the results do not depend on earlier
 * calls.
 */
#include "packages/serviceorders/filtro_os.h"

#include <gtest/gtest.h>

#include "packages/serviceorders/testing_desk.h"

namespace packages::serviceorders {
namespace {

class FiltroOsTest : public testing::Balcao {
 protected:
  std::vector<int64_t> Lista() {
    std::vector<int64_t> ids;
    for (size_t i = 0; i < dm_->cdsOs_Simplificada.RowCount(); ++i) {
      ids.push_back(TdmOs_Simplificada::Inteiro(dm_->cdsOs_Simplificada.Get(i, "OSSP_ID")));
    }
    return ids;
  }
};

TEST_F(FiltroOsTest, FiltersNarrowTheListAndTypedTextNeverWidensIt) {
  Ordem(40, 10, 0, 1, "05.03.2026");
  Ordem(41, 10, 2, 3, "07.03.2026");
  Ordem(42, 10, 0, 1, "08.03.2026");
  Ordem(43, 10, 2, 3, "06.03.2026", 16);
  Ordem(44, 10, 3, 4, "06.03.2026");
  Ordem(45, 10, 0, 1, "04.03.2026");
  const platform::TDateTime de = platform::EncodeDateTime(2026, 3, 5);
  const platform::TDateTime ate = platform::EncodeDateTime(2026, 3, 7);
  EXPECT_TRUE(FiltrarOS_SQL(*dm_, "", "", "15", "(0,2)", de, ate, 0, 0));
  // Orders 40 and 41 lie on the first and last day and both count. Each other order fails one
  // filter: 42 and 45 the dates, 43 the customer, 44 the phase type.
  EXPECT_EQ(Lista(), (std::vector<int64_t>{40, 41}));
  EXPECT_FALSE(FiltrarOS_SQL(*dm_, "", "", "", "", 0, 0, 0, 0));
  EXPECT_EQ(Lista().size(), 6u);
  EXPECT_TRUE(FiltrarOS_SQL(*dm_, "", "00041-00", "", "", 0, 0, 0, 0));
  EXPECT_EQ(Lista(), (std::vector<int64_t>{41}));
  for (const char* numero : {"1' OR '1'='1", "00041-00'"}) {
    EXPECT_NO_THROW(FiltrarOS_SQL(*dm_, "", numero, "", "", 0, 0, 0, 0));
    EXPECT_TRUE(Lista().empty()) << numero;
  }
  // Both texts start like valid input, so reading just their beginning would list orders.
  EXPECT_TRUE(FiltrarOS_SQL(*dm_, "", "", "15 OR 1=1", "(0) OR (1=1)", 0, 0, 0, 0));
  EXPECT_TRUE(Lista().empty());
  EXPECT_TRUE(FiltrarOS_SQL(*dm_, "41", "", "", "", 0, 0, 0, 0));
  EXPECT_EQ(Lista(), (std::vector<int64_t>{41}));
}

TEST_F(FiltroOsTest, PhaseTextReadsOnlyListsOfIntegers) {
  EXPECT_EQ(LeFases("(0,0,2)"), (std::optional<std::vector<int>>{{0, 0, 2}}));
  EXPECT_EQ(LeFases(""), (std::optional<std::vector<int>>{std::vector<int>{}}));
  // The trailing comma, the empty brackets and the list without brackets are refused too, not read
  // as a shorter list.
  for (const char* ruim : {"(0", "(0,)", "()", "(1) OR 1=1", "(a)", "0,1"}) EXPECT_FALSE(LeFases(ruim)) << ruim;
}

}  // namespace
}  // namespace packages::serviceorders
