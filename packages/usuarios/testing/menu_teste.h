// Test support: one host menu entry of product `produto`, its description
// and package name enciphered as the host stores them.
#pragma once

#include <string>

#include "packages/common/testing/test_host.h"
#include "platform/db/transaction.h"

namespace packages::usuarios {

struct EntradaTeste {
  int id = 0;
  int pai = 0;  // 0: a top entry
  const char* descricao = "";
  bool pacote = true;  // MENU_NOME_BPL filled
  std::string imagem = {};  // MENU_IMAGEM bytes; empty: none
  bool ativo = true;  // MENU_ATIVO 1, else 0
};

inline void InsereMenu(packages::testing::TestHost& host, const EntradaTeste& e, int produto = 7) {
  namespace db = platform::db;
  db::ExecuteAutoCommit(host.Conexao(),
                        "INSERT INTO MENU (MENU_ID, MENU_MENU_ID, MENU_CODIGO, MENU_DESCRICAO, MENU_NOME_BPL, "
                        "MENU_ATIVO, MENU_IMAGEM) VALUES (:ID, :PAI, :COD, :D, :B, :ATIVO, :IMG)",
                        {{"ID", e.id},
                         {"PAI", e.pai ? db::Value(e.pai) : db::Value()},
                         {"COD", std::to_string(e.id)},
                         {"D", TFuncoes::Criptografar(e.descricao)},
                         {"B", e.pacote ? db::Value(TFuncoes::Criptografar("x.bpl")) : db::Value()},
                         {"ATIVO", e.ativo ? 1 : 0},
                         {"IMG", e.imagem.empty() ? db::Value() : db::Value(db::Binary{e.imagem})}});
  db::ExecuteAutoCommit(host.Conexao(), "INSERT INTO MENU_PROD (MNPR_MENU_ID, MNPR_GENE_ID_PROD) VALUES (" +
                                            std::to_string(e.id) + ", " + std::to_string(produto) + ")");
}

}  // namespace packages::usuarios
