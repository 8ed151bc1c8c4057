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
    // The documents' justification fields refuse line breaks: each becomes
    // one blank, keeping apart the words it separated.
    QString novo =
        QString::fromStdString(platform::ToUpper(TFuncoes::EliminaCaracteres(atual.toUpper().toStdString())));
    if (maxCaracteres > 0 && novo.size() > maxCaracteres) novo.truncate(maxCaracteres);
    if (novo == atual) return;
    // Characters dropped were typed just before the caret: it moves back by as many.
    const int removidos = std::max<int>(0, static_cast<int>(atual.size() - novo.size()));
    const int posicao =
        std::clamp<int>(memo->textCursor().position() - removidos, 0, static_cast<int>(novo.size()));
    memo->setPlainText(novo);
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(posicao);
    memo->setTextCursor(cursor);
  });
}

}  // namespace packages::nfe::ui
