// Test fixture: the settings editor opened on the demo company for the
// logged user, whose company has no NF-e row yet (the editor creates it with
// its defaults). Every statement the data module runs is kept in `sqls_`.
// Test support only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "packages/common/testing/test_host.h"
#include "packages/configuracoes/editor_conf_sistema.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {

class EditorAberto : public ::testing::Test {
 protected:
  EditorAberto() {
    Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (900, 1, 1)");
    Executa("DELETE FROM CONF_NFE");
    Reabre();
  }
  // A new data module and editor, opened again on what is stored; the
  // editor's program folder is `pastaPrograma_` when set, else the database's.
  void Reabre() {
    editor_.reset();
    ff_.reset();
    dm_ = std::make_unique<TdmConf_Sistema>(host_.Funcoes());
    dm_->OnSql = [this](const std::string& sql) { sqls_.push_back(sql); };
    ff_ = std::make_unique<TdmFast_Food>(host_.Funcoes(), impressoras_);
    editor_ = std::make_unique<EditorConfSistema>(*dm_, *ff_,
                                                  pastaPrograma_.empty() ? host_.Banco().Folder() : pastaPrograma_);
    editor_->Abrir(true);
  }
  void Executa(const std::string& sql) { platform::db::ExecuteAutoCommit(host_.Conexao(), sql); }
  // First column of the first row as display text; "<nenhum>" without a row.
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  // A column of the editor's NF-e row; "<null>" for null.
  std::string Nfe(const char* coluna) const {
    const platform::db::Value& v = dm_->cdsConfNfe.Get(0, coluna);
    return v.IsNull() ? "<null>" : platform::db::FormatValue(v);
  }
  std::vector<std::string> Mensagens() {
    std::vector<std::string> m;
    for (const auto& a : host_.Dialogs().Alertas()) m.push_back(a.mensagem);
    return m;
  }

  std::filesystem::path pastaPrograma_;
  packages::testing::TestHost host_;
  std::unique_ptr<TdmConf_Sistema> dm_;
  platform::ImpressorasFixas impressoras_;
  std::unique_ptr<TdmFast_Food> ff_;
  std::unique_ptr<EditorConfSistema> editor_;
  std::vector<std::string> sqls_;
};

}  // namespace packages::configuracoes
