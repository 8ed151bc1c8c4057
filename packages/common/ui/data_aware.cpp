/*
 * Moves field values between a data set row and the controls of a form. CarregaControles matches
 * each control to a field by name and hands the value to Carrega, which calls the control's own
 * Mostra; GravaControles goes the other way through Valor and writes only what differs. Each
 * control's Qt change signal leads to Mudou, which the control's carregando_ flag silences while
 * code changes the display. Load a row before saving to it, since saving takes whatever the
 * controls hold at that moment.
 */
#include "packages/common/ui/data_aware.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "platform/db/display_format.h"

namespace packages::ui {

namespace {

using platform::db::Value;

std::string Texto(const Value& value) { return platform::db::FormatValue(value); }

std::optional<size_t> Indice(const platform::db::DataSet& dataSet, const std::string& field) {
  for (size_t i = 0; i < dataSet.FieldCount(); ++i) {
    if (platform::EqualsIgnoreCase(dataSet.FieldName(i), field)) return i;
  }
  return std::nullopt;
}

// Only spaces are trimmed; this lets a padded "1  " match the item or check box value "1".
std::string SemBrancos(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

}  // namespace

void DataAwareControl::Carrega(const Value& value) {
  carregando_ = true;
  // The Qt change signals fire inside Mostra, while the flag is still up, so Mudou stays silent.
  Mostra(value);
  carregando_ = false;
}

// ---- DbEdit ----------------------------------------------------------------------

DbEdit::DbEdit(std::string field, QWidget* parent) : QLineEdit(parent) {
  SetDataField(std::move(field));
  QObject::connect(this, &QLineEdit::textChanged, this, [this] { Mudou(); });
}

Value DbEdit::Valor() const {
  std::string texto = text().toStdString();
  if (texto.empty()) return Value();
  return Value(std::move(texto));
}

void DbEdit::Mostra(const Value& value) { setText(QString::fromStdString(Texto(value))); }

DbMaskEdit::DbMaskEdit(std::string field, const QString& mask, QWidget* parent) : DbEdit(std::move(field), parent) {
  setInputMask(mask);
}

// ---- DbCalcEdit --------------------------------------------------------------------

DbCalcEdit::DbCalcEdit(std::string field, int casas, QWidget* parent)
    : DbCalcEdit(std::move(field), casas, std::string(), parent) {}

DbCalcEdit::DbCalcEdit(std::string field, int casas, std::string formato, QWidget* parent)
    : QLineEdit(parent), casas_(casas), formato_(std::move(formato)) {
  SetDataField(std::move(field));
  setAlignment(Qt::AlignRight);
  QObject::connect(this, &QLineEdit::textChanged, this, [this] { Mudou(); });
}

namespace {
// "1.234,56" (grouped, comma) or "1234.56": the decimal it names.
std::optional<platform::db::Decimal> LeNumero(std::string texto) {
  texto = SemBrancos(texto);
  // A comma marks the dots as grouping: "1.234,56" becomes "1234,56" before parsing. Without a
  // comma the dots stay, so "1.234" reaches Parse unchanged and not as 1234.
  if (texto.find(',') != std::string::npos) std::erase(texto, '.');
  return platform::db::Decimal::Parse(texto);
}
}  // namespace

Value DbCalcEdit::Valor() const {
  // Text still as code last set it gives back the value behind it: 1.2345 shown with two places is
  // saved as 1.2345.
  if (text() == textoExibido_) return exibido_;
  std::optional<platform::db::Decimal> numero = LeNumero(text().toStdString());
  if (!numero) return Value();
  try {
    return Value(numero->Rescale(casas_));
  } catch (const std::out_of_range&) {
    return Value();
  }
}

// Blank text is valid, but text that is no number, or a number that cannot be rescaled to `casas_`
// places, is not. Check this before GravaControles, which takes the null from Valor() and stores
// it.
bool DbCalcEdit::IsValido() const {
  const std::string texto = SemBrancos(text().toStdString());
  return texto.empty() || !Valor().IsNull();
}

QString DbCalcEdit::TextoDe(const Value& value, bool formatado) const {
  if (formato_.empty()) return QString::fromStdString(Texto(value));
  if (formatado) return QString::fromStdString(platform::db::FormatDisplay(value, formato_));
  // Typed as the shop writes numbers, every stored place shown.
  return QString::fromStdString(platform::db::FormatDisplay(value, "0." + std::string(casas_, '0')));
}

void DbCalcEdit::Exibe(const Value& value, bool formatado) {
  // These two members change together, because Valor() compares the text with one to return the
  // other. Both are set before setText so that a textChanged handler already reads the new value.
  exibido_ = value;
  textoExibido_ = TextoDe(value, formatado);
  SemAviso([&] { setText(textoExibido_); });
}

void DbCalcEdit::Mostra(const Value& value) {
  exibido_ = value;
  // Carrega has already raised the flag, so setText needs no SemAviso here. An edit that has the
  // focus gets the plain text, ready for typing.
  textoExibido_ = TextoDe(value, !hasFocus());
  setText(textoExibido_);
}

void DbCalcEdit::focusInEvent(QFocusEvent* event) {
  // The text is swapped before the base class handles the focus, since setText would drop the
  // selection made when tabbing in. Text that differs from textoExibido_, such as a refused entry,
  // is left as typed.
  if (!formato_.empty() && text() == textoExibido_) Exibe(exibido_, false);
  QLineEdit::focusInEvent(event);
}

// A typed number becomes the new exibido_, rescaled to `casas_` places. If nothing was typed,
// Valor() returns the old value, so passing through the field loses no places.
void DbCalcEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A number typed is shown formatted again; text that is no number stays
  // for the check that refuses it.
  if (!formato_.empty() && IsValido()) Exibe(Valor(), true);
}

// ---- DbDateEdit -----------------------------------------------------------------------

DbDateEdit::DbDateEdit(std::string field, QWidget* parent) : QLineEdit(parent) {
  SetDataField(std::move(field));
  setPlaceholderText("dd/mm/aaaa");
  setMaxLength(10);
  QObject::connect(this, &QLineEdit::textChanged, this, [this] { Mudou(); });
}

Value DbDateEdit::Valor() const {
  std::optional<platform::TDateTime> data = platform::ParseDateTime(text().toStdString());
  if (!data) return Value();
  return Value(platform::db::Timestamp{*data});
}

void DbDateEdit::Mostra(const Value& value) {
  if (value.GetKind() == Value::Kind::kTimestamp) {
    setText(QString::fromStdString(platform::FormatDateTime("dd/mm/yyyy", value.AsTimestamp().value)));
  } else {
    // A value of another kind is shown as its own text, not as a blank.
    setText(QString::fromStdString(Texto(value)));
  }
}

// ---- DbCheckBox / DbSwitch ----------------------------------------------------------------

DbCheckBox::DbCheckBox(std::string field, const QString& caption, QWidget* parent, std::string marcado,
                       std::string desmarcado)
    : QCheckBox(caption, parent), marcado_(std::move(marcado)), desmarcado_(std::move(desmarcado)) {
  SetDataField(std::move(field));
  QObject::connect(this, &QCheckBox::toggled, this, [this] { Mudou(); });
}

// The result is never null: an unchecked box gives desmarcado_ even when the value loaded was
// null.
Value DbCheckBox::Valor() const { return Value(isChecked() ? marcado_ : desmarcado_); }

void DbCheckBox::Mostra(const Value& value) { setChecked(SemBrancos(Texto(value)) == marcado_); }

// The caption is empty, so TitulosDoCadastro can title this field only from a label.
DbSwitch::DbSwitch(std::string field, QWidget* parent, std::string ligado, std::string desligado)
    : DbCheckBox(std::move(field), QString(), parent, std::move(ligado), std::move(desligado)) {
  setStyleSheet(
      "QCheckBox::indicator { width: 34px; height: 16px; border-radius: 8px; background: #b0b0b0; }"
      "QCheckBox::indicator:checked { background: #2e8b57; }");
}

// ---- DbRadioGroup ---------------------------------------------------------------------------

DbRadioGroup::DbRadioGroup(std::string field, const QString& caption,
                           std::vector<std::pair<QString, std::string>> itens, QWidget* parent)
    : QGroupBox(caption, parent), grupo_(new QButtonGroup(this)) {
  SetDataField(std::move(field));
  auto* layout = new QVBoxLayout(this);
  int id = 0;
  for (auto& [texto, valor] : itens) {
    auto* botao = new QRadioButton(texto, this);
    layout->addWidget(botao);
    // Ids run 0, 1, 2 in item order, so a button's id is also its index in valores_ and legendas_.
    grupo_->addButton(botao, id++);
    valores_.push_back(std::move(valor));
    legendas_.push_back(QString(texto).remove('&'));
  }
  QObject::connect(grupo_, &QButtonGroup::idToggled, this, [this](int, bool ligado) {
    // Choosing another button toggles two of them, the old one off and the new one on; reacting
    // only to "on" gives one OnChange per choice.
    if (ligado) Mudou();
  });
}

int DbRadioGroup::ItemIndex() const { return grupo_->checkedId(); }

void DbRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* botao = grupo_->button(index)) {
    botao->setChecked(true);
  } else if (QAbstractButton* marcado = grupo_->checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the moment it takes to clear the choice.
    grupo_->setExclusive(false);
    marcado->setChecked(false);
    grupo_->setExclusive(true);
  }
}

Value DbRadioGroup::Valor() const {
  int index = ItemIndex();
  if (index < 0 || index >= static_cast<int>(valores_.size())) return Value();
  return Value(valores_[index]);
}

QString DbRadioGroup::Legenda(const Value& value) const {
  const std::string texto = SemBrancos(Texto(value));
  for (size_t i = 0; i < valores_.size(); ++i) {
    if (valores_[i] == texto) return legendas_[i];
  }
  return {};
}

void DbRadioGroup::Mostra(const Value& value) {
  const std::string texto = SemBrancos(Texto(value));
  int index = -1;
  for (size_t i = 0; i < valores_.size(); ++i) {
    if (valores_[i] == texto) index = static_cast<int>(i);
  }
  // A value that matches no item leaves -1, which clears the choice so that the previous row's
  // button does not stay checked.
  SetItemIndex(index);
}

// ---- Binding ----------------------------------------------------------------------------------

std::vector<DataAwareControl*> ControlesDoFormulario(QWidget* form) {
  std::vector<DataAwareControl*> controles;
  if (form == nullptr) return controles;
  for (QWidget* widget : form->findChildren<QWidget*>()) {
    // DataAwareControl is not a QObject, so findChildren cannot search for it; each widget is
    // tested with a cast across to its other base.
    if (auto* controle = dynamic_cast<DataAwareControl*>(widget)) controles.push_back(controle);
  }
  return controles;
}

void CarregaControles(QWidget* form, const platform::db::DataSet& dataSet, size_t row) {
  for (DataAwareControl* controle : ControlesDoFormulario(form)) {
    if (auto index = Indice(dataSet, controle->DataField())) controle->Carrega(dataSet.GetAt(row, *index));
  }
}

void GravaControles(QWidget* form, platform::db::DataSet& dataSet, size_t row) {
  for (DataAwareControl* controle : ControlesDoFormulario(form)) {
    auto index = Indice(dataSet, controle->DataField());
    if (!index) continue;
    Value novo = controle->Valor();
    // Unchanged fields stay untouched (compared as shown: an edit holds text
    // where the row may hold a number), so a row only shown is not modified.
    const Value& atual = dataSet.GetAt(row, *index);
    // A DbEdit holding the text "15" over a stored number 15 counts as unchanged. Nullness is
    // compared separately, so a null and a value that happen to print alike still differ.
    if (novo.IsNull() == atual.IsNull() && Texto(novo) == Texto(atual)) continue;
    dataSet.SetAt(row, *index, std::move(novo));
  }
}

}  // namespace packages::ui
