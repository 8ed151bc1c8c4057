#include "packages/common/ui/mascara_edicao.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/ui/test_application.h"

namespace packages::ui {
namespace {

class MascaraEdicaoTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ui::TestApplication(); }
};

// What the clerk types, what the edit shows and what is stored.
TEST_F(MascaraEdicaoTest, TypedDigitsShowWithTheLiteralsAndAreStoredAsTheMaskSays) {
  struct Caso {
    const char* mascara;
    const char* inputMask;
    const char* digitado;
    const char* exibido;
    const char* guardado;
  } casos[] = {
      {"###.###.###-##;0;_", "###.###.###-##;_", "52998224725", "529.982.247-25", "52998224725"},
      {"##.###.###/####-##;0;_", "##.###.###/####-##;_", "11222333000181", "11.222.333/0001-81", "11222333000181"},
      {"00000\\-9999;0;_", "99999\\-0000;_", "987654321", "98765-4321", "987654321"},
      {"##.###-###;0;_", "##.###-###;_", "01310100", "01.310-100", "01310100"},
      {"(##)####-####;1;_", "(##)####-####;_", "1145678901", "(11)4567-8901", "(11)4567-8901"},
      // Typed in part: blanks never reach the stored value.
      {"###.###.###-##;0;_", "###.###.###-##;_", "1234", "123.4__.___-__", "1234"},
      // Letters of the pattern that QLineEdit would read as mask characters stay literal.
      {"N\\o 000;0; ", "\\N\\o 999; ", "123", "No 123", "123"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mascara);
    const MascaraEdicao m = ConverteMascara(c.mascara);
    EXPECT_EQ(m.inputMask.toStdString(), c.inputMask);
    QLineEdit edit;
    edit.setInputMask(m.inputMask);
    edit.setText(QString::fromUtf8(c.digitado));
    EXPECT_EQ(edit.displayText().toStdString(), c.exibido);
    EXPECT_EQ(TextoMascarado(edit, m).toStdString(), c.guardado);
  }
}

}  // namespace
}  // namespace packages::ui
