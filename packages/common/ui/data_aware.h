// Data-aware controls of the package forms: each shows one field of the
// current row of a cached-update data set and writes the edited value back
// (TfCadastro loads them on show and stores them before posting). Values
// follow the stored conventions: check boxes and switches store "1"/"0" (or
// their own pair), radio groups store the chosen item's value, calculator
// edits a decimal, date edits a date. A change by the user calls OnChange;
// loading by code does not. UI thread only.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/data_set.h"

class QButtonGroup;

namespace packages::ui {

class DataAwareControl {
 public:
  virtual ~DataAwareControl() = default;
  const std::string& DataField() const { return dataField_; }
  void SetDataField(std::string field) { dataField_ = std::move(field); }

  // Shows `value` without calling OnChange.
  void Carrega(const platform::db::Value& value);
  // The value the control holds now, in the field's stored form.
  virtual platform::db::Value Valor() const = 0;

  std::function<void()> OnChange;

 protected:
  virtual void Mostra(const platform::db::Value& value) = 0;
  // Runs `mostra` (a change of the shown text by code) without OnChange.
  template <class F>
  void SemAviso(F mostra) {
    carregando_ = true;
    mostra();
    carregando_ = false;
  }
  void Mudou() {
    if (!carregando_ && OnChange) OnChange();
  }

 private:
  std::string dataField_;
  bool carregando_ = false;
};

// Text field; empty text stores null.
class DbEdit : public QLineEdit, public DataAwareControl {
 public:
  explicit DbEdit(std::string field, QWidget* parent = nullptr);
  platform::db::Value Valor() const override;

 protected:
  void Mostra(const platform::db::Value& value) override;
};

// Text with an input mask ("99.999-999"); stores the text as shown.
class DbMaskEdit : public DbEdit {
 public:
  DbMaskEdit(std::string field, const QString& mask, QWidget* parent = nullptr);
};

// Number typed as "1.234,56" or "1234.56"; stores a decimal with `casas`
// places; empty stores null; text that is no number stores null as well and
// IsValido() tells. With a display format ("R$ ,0.00", ",0.00%") the number
// is shown through it while the edit has no focus and typed plain; a value
// shown and not retyped is stored as loaded, all its places kept.
class DbCalcEdit : public QLineEdit, public DataAwareControl {
 public:
  DbCalcEdit(std::string field, int casas = 2, QWidget* parent = nullptr);
  DbCalcEdit(std::string field, int casas, std::string formato, QWidget* parent = nullptr);
  platform::db::Value Valor() const override;
  bool IsValido() const;

 protected:
  void Mostra(const platform::db::Value& value) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The text of `value`: formatted, or plain for typing.
  QString TextoDe(const platform::db::Value& value, bool formatado) const;
  void Exibe(const platform::db::Value& value, bool formatado);

  int casas_;
  std::string formato_;
  platform::db::Value exibido_;  // the value behind the text shown by code
  QString textoExibido_;
};

// Date typed as "dd/mm/yyyy"; stores a date; empty or invalid stores null.
class DbDateEdit : public QLineEdit, public DataAwareControl {
 public:
  explicit DbDateEdit(std::string field, QWidget* parent = nullptr);
  platform::db::Value Valor() const override;

 protected:
  void Mostra(const platform::db::Value& value) override;
};

// Check box storing `marcado` / `desmarcado` ("1"/"0" by default); a stored
// value that is neither shows unchecked.
class DbCheckBox : public QCheckBox, public DataAwareControl {
 public:
  DbCheckBox(std::string field, const QString& caption, QWidget* parent = nullptr, std::string marcado = "1",
             std::string desmarcado = "0");
  platform::db::Value Valor() const override;

 protected:
  void Mostra(const platform::db::Value& value) override;

 private:
  std::string marcado_;
  std::string desmarcado_;
};

// On/off switch: a check box with the switch's look, same storage.
class DbSwitch : public DbCheckBox {
 public:
  DbSwitch(std::string field, QWidget* parent = nullptr, std::string ligado = "1", std::string desligado = "0");
};

// Radio group whose items each store a value; nothing chosen stores null.
class DbRadioGroup : public QGroupBox, public DataAwareControl {
 public:
  // `itens`: caption and stored value of each button, in order.
  DbRadioGroup(std::string field, const QString& caption, std::vector<std::pair<QString, std::string>> itens,
               QWidget* parent = nullptr);
  platform::db::Value Valor() const override;
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The caption of the button that stands for stored value `value` (as a
  // grid shows the field); "" when no button does.
  QString Legenda(const platform::db::Value& value) const;

 protected:
  void Mostra(const platform::db::Value& value) override;

 private:
  std::vector<std::string> valores_;
  std::vector<QString> legendas_;
  QButtonGroup* grupo_;
};

// Every data-aware control among `form`'s descendants.
std::vector<DataAwareControl*> ControlesDoFormulario(QWidget* form);
// Shows row `row` of `dataSet` in them (fields the data set lacks are skipped).
void CarregaControles(QWidget* form, const platform::db::DataSet& dataSet, size_t row);
// Writes their values into row `row` (fields the data set lacks are skipped).
void GravaControles(QWidget* form, platform::db::DataSet& dataSet, size_t row);

}  // namespace packages::ui
