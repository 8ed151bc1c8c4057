/*
 * Decides in two queries inside one transaction whether a typed login may grant a right. The first
 * finds the user by login, company and validity, and the typed password, converted like the stored
 * one, must equal it. Only then does the second look for the right under that user's id.
 */
#include "packages/serviceorders/supervisor_os.h"

#include <string>

#include "platform/db/statement.h"

namespace packages::serviceorders {

namespace db = platform::db;

namespace {

std::string SemEspacosNasPontas(std::string_view s) {
  // The kept range is [a, b): "  AB " ends with a = 2 and b = 4; all spaces leave a == b, an empty
  // result.
  size_t a = 0;
  size_t b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

// ASCII letters upper-cased, as the user register stores a password.
std::string Maiusculas(std::string_view s) {
  std::string texto(s);
  for (char& c : texto) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return texto;
}

}  // namespace

bool VerificaSupervisor(TFuncoes& f, std::string_view login, std::string_view senha, int32_t direito) {
  if (SemEspacosNasPontas(login).empty() || senha.empty()) return false;
  // The lambda returns nothing, so its early returns refuse by leaving this false.
  bool autorizado = false;
  try {
    const platform::TDateTime hoje = TFuncoes::DataServidor(*f.Conexao(), false);
    f.EmTransacao([&](db::Transaction& t) {
      // USER_NUNCA_EXPIRA = 0 skips the date test; with 1, a validity before today finds no row.
      db::Statement usuario(t,
                            "SELECT U.USER_ID, U.USER_SENHA FROM USUARIO U"
                            " INNER JOIN USUARIO_EMPR E ON E.USEP_USER_ID = U.USER_ID"
                            " WHERE U.USER_LOGIN = :LOGIN"
                            " AND (U.USER_VALIDADE_SENHA >= :HOJE OR U.USER_NUNCA_EXPIRA = 0)"
                            " AND U.USER_ATIVO = 1 AND E.USEP_EMPR_ID = :EMPRESA");
      usuario.Set("LOGIN", SemEspacosNasPontas(login));
      usuario.Set("HOJE", db::Timestamp{hoje});
      usuario.Set("EMPRESA", f.Emp_ID());
      usuario.Execute();
      if (!usuario.Fetch()) return;
      const int64_t id = usuario.GetInt64(0).value_or(0);
      const std::string armazenada = SemEspacosNasPontas(usuario.GetText(1).value_or(""));
      // Trimming both sides keeps spaces at the ends of either text from causing a mismatch.
      if (armazenada.empty() || armazenada != SemEspacosNasPontas(TFuncoes::Criptografar(Maiusculas(senha)))) return;
      db::Statement menu(t,
                         "SELECT M.USRM_ID FROM USUARIO_M M INNER JOIN USUARIO U ON M.USRM_USER_ID = U.USER_ID"
                         " WHERE M.USRM_USER_ID = :USUARIO AND M.USRM_EMPR_ID = :EMPRESA AND M.USRM_MENU_ID = :MENU");
      menu.Set("USUARIO", id);
      menu.Set("EMPRESA", f.Emp_ID());
      menu.Set("MENU", direito);
      menu.Execute();
      autorizado = menu.Fetch();
    });
  } catch (const std::exception& e) {
    // Only an exception shows a message; a wrong login, password or right returns false silently.
    f.Alerta(std::string("Erro no processo de verificação de permissões do usuário informado.\r[") + e.what() + "]",
             platform::kAlertaAviso);
    return false;
  }
  return autorizado;
}

}  // namespace packages::serviceorders
