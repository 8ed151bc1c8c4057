// Test support for the settings editor's tabs: a fresh demo database in a
// test host, the user in company 1, the two data modules with a fixed
// printer list, the editor controller, and readers of what the database
// holds (our connection, or isql-fb with ours closed).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "packages/common/testing/test_host.h"
#include "packages/configuracoes/editor_conf_sistema.h"
#include "platform/db/statement.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes::teste {

namespace db = platform::db;

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<packages::testing::TestHost>();
    Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (900, 1, 1)");
    NovoEditor();
  }
  // A new data module pair and editor, as closing and opening the editor again.
  void NovoEditor(std::vector<std::string> impressoras = {"Impressora A", "Impressora B"}) {
    editor_.reset();
    ff_.reset();
    dm_.reset();
    impressoras_ = std::make_unique<platform::ImpressorasFixas>(std::move(impressoras));
    dm_ = std::make_unique<TdmConf_Sistema>(host_->Funcoes());
    ff_ = std::make_unique<TdmFast_Food>(host_->Funcoes(), *impressoras_);
    editor_ = std::make_unique<EditorConfSistema>(*dm_, *ff_, host_->Banco().Folder());
  }
  void Executa(const std::string& sql, const db::Params& p = {}) { db::ExecuteAutoCommit(host_->Conexao(), sql, p); }
  std::string Valor(const std::string& sql, const db::Params& p = {}) {
    db::Transaction t(host_->Conexao());
    db::Statement st(t, sql);
    for (const auto& [nome, valor] : p) st.Set(nome, valor);
    st.Execute();
    return st.Fetch() ? db::FormatValue(st.Get(0)) : "<nenhum>";
  }
  // What the engine's own tool prints, with our attachment closed meanwhile.
  std::string Isql(const std::string& sql) {
    host_->Desconecta();
    std::string saida = db::testing::RunIsql(host_->Banco().File(), sql);
    host_->Reconecta();
    return saida;
  }
  std::vector<std::string> Mensagens() {
    std::vector<std::string> m;
    for (const auto& a : host_->Dialogs().Alertas()) m.push_back(a.mensagem);
    return m;
  }
  std::string UltimaMensagem() {
    const auto m = Mensagens();
    return m.empty() ? "" : m.back();
  }
  size_t Contagem(const std::string& mensagem) {
    size_t n = 0;
    for (const auto& m : Mensagens()) n += m == mensagem ? 1 : 0;
    return n;
  }

  std::unique_ptr<packages::testing::TestHost> host_;
  std::unique_ptr<platform::ImpressorasFixas> impressoras_;
  std::unique_ptr<TdmConf_Sistema> dm_;
  std::unique_ptr<TdmFast_Food> ff_;
  std::unique_ptr<EditorConfSistema> editor_;
};

}  // namespace packages::configuracoes::teste
