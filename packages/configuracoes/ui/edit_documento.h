// The emitter block's number edits: the stored digits are shown under the
// number's mask (a CPF or CNPJ by its length; the CEP "#####-###",
// zero-padded to its 8 digits; the phone and fax "(##)####-####") and
// stored as digits again. Only digits can be typed. A stored phone longer
// than its mask is shown as it stands, so nothing of it is lost. UI thread
// only.
#pragma once

#include <string>

#include "packages/common/ui/data_aware.h"

namespace packages::configuracoes::ui {

enum class TipoDocumento { kCpfCnpj, kCep, kTelefone };

class DbEditDocumento : public packages::ui::DbEdit {
 public:
  DbEditDocumento(std::string campo, TipoDocumento tipo, QWidget* parent = nullptr);

  // The digits on show; null when there are none.
  platform::db::Value Valor() const override;
  // The digits on show.
  std::string Digitos() const;

 protected:
  void Mostra(const platform::db::Value& valor) override;

 private:
  void MostraDigitos(const QString& digitos);

  TipoDocumento tipo_;
};

}  // namespace packages::configuracoes::ui
