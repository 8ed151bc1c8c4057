/*
 * Converts between the bare digits a column stores and the punctuated text on screen. Loading goes
 * through Mostra to MostraDigitos, which sets the text. Reading back goes through Valor to
 * Digitos, which strips whatever the mask or formatter added. An event filter owned by the edit
 * drops other printable keys while the user types.
 */
#include "packages/configuracoes/ui/edit_documento.h"

#include <QEvent>
#include <QKeyEvent>

#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/mascara_edicao.h"

namespace packages::configuracoes::ui {

namespace {

namespace pui = packages::ui;
using platform::db::Value;

constexpr char kMascaraCep[] = "#####-###;0;_";
constexpr char kMascaraTelefone[] = "(##)####-####;0;_";
constexpr int kDigitosTelefone = 10;

QString ApenasDigitos(const QString& texto) {
  QString digitos;
  for (QChar c : texto) {
    if (c.isDigit()) digitos += c;
  }
  return digitos;
}

// Printable keys other than digits are swallowed; editing keys pass.
class SoTeclasDigitos : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() != QEvent::KeyPress) return QObject::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // Shortcuts such as Ctrl+V must reach the edit, so pasted text is not filtered here; Digitos
    // drops its other characters on reading.
    if ((tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) return false;
    const QString texto = tecla->text();
    // Arrows carry no text and Backspace carries a control character; swallowing them would make
    // the edit unusable.
    if (texto.isEmpty() || !texto.at(0).isPrint()) return false;
    return !texto.at(0).isDigit();
  }
};

}  // namespace

DbEditDocumento::DbEditDocumento(std::string campo, TipoDocumento tipo, QWidget* parent)
    : DbEdit(std::move(campo), parent), tipo_(tipo) {
  installEventFilter(new SoTeclasDigitos(this));
  if (tipo_ == TipoDocumento::kCep) setInputMask(pui::ConverteMascara(kMascaraCep).inputMask);
  if (tipo_ == TipoDocumento::kTelefone) setInputMask(pui::ConverteMascara(kMascaraTelefone).inputMask);
  // A CPF or CNPJ typed bare takes its punctuation once it is left.
  if (tipo_ == TipoDocumento::kCpfCnpj) {
    // Goes through Digitos first, so text that already has its punctuation does not get it twice.
    connect(this, &QLineEdit::editingFinished, this, [this] { MostraDigitos(QString::fromStdString(Digitos())); });
  }
}

std::string DbEditDocumento::Digitos() const { return ApenasDigitos(text()).toStdString(); }

Value DbEditDocumento::Valor() const {
  const std::string digitos = Digitos();
  // Mask characters without a digit count as empty too.
  if (digitos.empty()) return Value();
  return Value(digitos);
}

void DbEditDocumento::Mostra(const Value& valor) {
  // For a CEP, 1310100 becomes 01310100, while an empty text stays empty instead of turning into
  // 00000000.
  QString digitos = ApenasDigitos(QString::fromStdString(platform::db::FormatValue(valor)));
  // A CEP stored as a number lost its leading zeros: they come back.
  if (tipo_ == TipoDocumento::kCep && !digitos.isEmpty()) digitos = digitos.rightJustified(8, '0');
  MostraDigitos(digitos);
}

void DbEditDocumento::MostraDigitos(const QString& digitos) {
  switch (tipo_) {
    case TipoDocumento::kCpfCnpj:
      setText(pui::FormatadorDe({"", {}, "", pui::kMascaraCnpjCpf})(Value(digitos.toStdString())));
      break;
    case TipoDocumento::kCep:
      setText(digitos);
      break;
    case TipoDocumento::kTelefone:
      // A number the mask cannot hold is shown whole, without it.
      setInputMask(digitos.size() > kDigitosTelefone ? QString()
                                                      : pui::ConverteMascara(kMascaraTelefone).inputMask);
      // The text follows the mask so that the digits fall into its places. The mask is chosen anew
      // on each call: 11 digits remove it, and a later value of 10 brings it back.
      setText(digitos);
      break;
  }
}

}  // namespace packages::configuracoes::ui
