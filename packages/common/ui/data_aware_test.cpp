/*
 * Checks the two-way mapping between what a field control shows and the database Value it stores,
 * one family of controls per test. Each test feeds a control either through Carrega, as when a
 * record is loaded, or through its widget interface, as when a user edits, then reads the result
 * back with Valor. OnChange counters tell loads apart from edits.
 */
#include "packages/common/ui/data_aware.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

#include "platform/ui/test_application.h"

namespace packages::ui {
namespace {

using platform::db::Value;

class DataAwareTest : public ::testing::Test {
 protected:
  // Qt widgets cannot be constructed before a QApplication exists, so this runs ahead of each test
  // body.
  void SetUp() override { platform::ui::TestApplication(); }
};

TEST_F(DataAwareTest, CheckBoxesAndSwitchesStoreTheirPair) {
  DbCheckBox check("CAMPO", "Ativo");
  int mudancas = 0;
  check.OnChange = [&] { ++mudancas; };
  // Loading a record must not look like an edit, so the counter stays at 0 here and moves only at
  // the setChecked below.
  check.Carrega(Value("1"));
  EXPECT_TRUE(check.isChecked());
  EXPECT_EQ(mudancas, 0);
  EXPECT_EQ(check.Valor(), Value("1"));
  check.setChecked(false);
  EXPECT_EQ(mudancas, 1);
  EXPECT_EQ(check.Valor(), Value("0"));
  check.Carrega(Value(1));  // a number column holding 1
  EXPECT_TRUE(check.isChecked());
  // A value outside the pair loads as unchecked.
  check.Carrega(Value("X"));
  EXPECT_FALSE(check.isChecked());

  DbSwitch chave("CAMPO", nullptr, "S", "N");
  chave.Carrega(Value("S"));
  EXPECT_TRUE(chave.isChecked());
  chave.setChecked(false);
  EXPECT_EQ(chave.Valor(), Value("N"));
}

TEST_F(DataAwareTest, RadioGroupStoresTheChosenItemsValue) {
  DbRadioGroup grupo("TIPO", "Tipo", {{"Física", "F"}, {"Jurídica", "J"}, {"Estrangeiro", "E"}});
  grupo.Carrega(Value("J"));
  EXPECT_EQ(grupo.ItemIndex(), 1);
  EXPECT_EQ(grupo.Valor(), Value("J"));
  // Null clears the choice (index -1) and reads back as null, not as some item's value.
  grupo.Carrega(Value());
  EXPECT_EQ(grupo.ItemIndex(), -1);
  EXPECT_TRUE(grupo.Valor().IsNull());
  int mudancas = 0;
  grupo.OnChange = [&] { ++mudancas; };
  grupo.SetItemIndex(2);
  EXPECT_EQ(mudancas, 1);
  EXPECT_EQ(grupo.Valor(), Value("E"));
}

TEST_F(DataAwareTest, CalculatorDateAndMaskEditsStoreTypedValues) {
  DbCalcEdit valor("VALOR", 2);
  // With a comma present the point separates thousands: 1234,5 at two places is 123450 hundredths.
  valor.setText("1.234,5");
  EXPECT_EQ(valor.Valor(), Value(platform::db::Decimal(123450, 2)));
  // Without a comma the point is the decimal separator, giving 1025 hundredths.
  valor.setText("10.25");
  EXPECT_EQ(valor.Valor(), Value(platform::db::Decimal(1025, 2)));
  valor.setText("");
  EXPECT_TRUE(valor.Valor().IsNull());
  EXPECT_TRUE(valor.IsValido());
  // Unreadable text and empty text both read as null; only IsValido tells them apart.
  valor.setText("dez");
  EXPECT_TRUE(valor.Valor().IsNull());
  EXPECT_FALSE(valor.IsValido());
  valor.Carrega(Value(platform::db::Decimal(150, 2)));
  EXPECT_EQ(valor.text(), "1,5");

  // With a display format: formatted while it has no focus, plain while it
  // is typed in; a value only shown is stored with every place it had.
  DbCalcEdit percentual("PERC", 4, ",0.00%");
  int mudancas = 0;
  percentual.OnChange = [&] { ++mudancas; };
  percentual.Carrega(Value(12.3456));
  EXPECT_EQ(percentual.text(), "12,35%");
  EXPECT_EQ(percentual.Valor(), Value(12.3456));
  QFocusEvent entra(QEvent::FocusIn);
  QFocusEvent sai(QEvent::FocusOut);
  QApplication::sendEvent(&percentual, &entra);
  EXPECT_EQ(percentual.text(), "12,3456");
  QApplication::sendEvent(&percentual, &sai);
  EXPECT_EQ(percentual.text(), "12,35%");
  // Gaining and losing focus without typing keeps the loaded double, not the rounded 12,35 on
  // display.
  EXPECT_EQ(percentual.Valor(), Value(12.3456));
  EXPECT_EQ(mudancas, 0);
  QApplication::sendEvent(&percentual, &entra);
  percentual.setText("1.234,5");
  QApplication::sendEvent(&percentual, &sai);
  EXPECT_EQ(percentual.text(), "1.234,50%");
  // Typed text is stored at the field's four places: 1234,5 becomes 12345000 ten-thousandths.
  EXPECT_EQ(percentual.Valor(), Value(platform::db::Decimal(12345000, 4)));
  EXPECT_EQ(mudancas, 1);
  QApplication::sendEvent(&percentual, &entra);
  // Text that cannot be parsed stays as typed when focus leaves, so the user can correct it.
  percentual.setText("dez");
  QApplication::sendEvent(&percentual, &sai);
  EXPECT_EQ(percentual.text(), "dez");
  EXPECT_FALSE(percentual.IsValido());

  DbDateEdit data("DATA");
  data.setText("15/03/2024");
  ASSERT_EQ(data.Valor().GetKind(), Value::Kind::kTimestamp);
  EXPECT_EQ(data.Valor().AsTimestamp().value, platform::EncodeDateTime(2024, 3, 15));
  // February has no 31st, so the date reads as null instead of rolling into March.
  data.setText("31/02/2024");
  EXPECT_TRUE(data.Valor().IsNull());
  data.Carrega(Value(platform::db::Timestamp{platform::EncodeDateTime(2024, 1, 2, 10, 30)}));
  EXPECT_EQ(data.text(), "02/01/2024");

  DbMaskEdit cep("CEP", "99999-999");
  cep.setText("12345678");
  EXPECT_EQ(cep.Valor(), Value("12345-678"));
}

}  // namespace
}  // namespace packages::ui
