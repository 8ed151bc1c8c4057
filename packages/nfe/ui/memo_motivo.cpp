#include "packages/nfe/ui/memo_motivo.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

#include "packages/common/funcoes.h"
#include "platform/core/ascii_text.h"

namespace packages::nfe::ui {

void LigaMemoMotivo(QPlainTextEdit* memo, int maxCaracteres) {
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxCaracteres] {
    const QString atual = memo->toPlainText();
    // Line breaks go too: the documents' justification fields refuse them.
    QString novo = QString::fromStdString(platform::ToUpper(TFuncoes::EliminaCaracteres(atual.toUpper().toStdString())));
    if (maxCaracteres > 0 && novo.size() > maxCaracteres) novo.truncate(maxCaracteres);
    if (novo == atual) return;
    const int posicao = std::min<int>(memo->textCursor().position(), novo.size());
    memo->setPlainText(novo);
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(posicao);
    memo->setTextCursor(cursor);
  });
}

}  // namespace packages::nfe::ui
