/*
 * Builds the pending menu entry of the edited user in cdsMenuUsuario, numbering it from the MENU
 * rows already stored.
 */
#include "packages/usuarios/menu_personalizado.h"

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::usuarios {

namespace db = platform::db;

int32_t GerarCodigoMenu(TdmUsuario& dm) {
  const char* const sql = "SELECT MAX(MENU_ID) AS CNT FROM MENU";
  dm.Registra(sql);
  int32_t maior = 0;
  dm.Funcoes().EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Execute();
    // MAX over an empty table gives one row holding NULL, so the highest stays 0 and the first
    // code is 1.
    if (s.Fetch() && !s.Get(0).IsNull()) maior = static_cast<int32_t>(s.Get(0).AsInteger());
  });
  return maior + 1;
}

int32_t CriarMenuPersonalizado(TdmUsuario& dm) {
  if (!dm.cdsMenuUsuario.IsOpen()) dm.Abre(dm.cdsMenuUsuario, "select * from menu");
  // With no user open the description is left null.
  const db::Value login = dm.cdsUsuario.IsOpen() && dm.cdsUsuario.RowCount() > 0 ? dm.cdsUsuario.Get(0, "USER_LOGIN")
                                                                                 : db::Value();
  const size_t linha = dm.cdsMenuUsuario.Append();
  dm.cdsMenuUsuario.Set(linha, "MENU_ID", GerarCodigoMenu(dm));
  dm.cdsMenuUsuario.Set(linha, "MENU_GENE_EMPR_ID_TIPO", 0);
  dm.cdsMenuUsuario.Set(linha, "MENU_GENE_TGEN_ID_TIPO", 1);
  dm.cdsMenuUsuario.Set(linha, "MENU_GENE_ID_TIPO", 4);
  dm.cdsMenuUsuario.Set(linha, "MENU_DESCRICAO", login);
  dm.cdsMenuUsuario.Post(linha);
  // The appended row is still pending and not counted by the query: with 40 as the highest stored,
  // both reads give 41 unless another MENU row was committed between them.
  return GerarCodigoMenu(dm);
}

}  // namespace packages::usuarios
