/*
 * Issues, prints and cancels the invoice of a service order by sending text commands to two
 * loadable packages and reading their text replies. Each command passes through Comando, which
 * uses the parameter and return strings shared in f_; small functions then judge the reply, as its
 * form differs from command to command. GerarOuVisualizarNotaFiscal joins the steps: read the
 * order, let the user decide, generate the invoice, then send it. LoadDynaPackageLocal is separate
 * and opens a package's form while keeping the list of open windows.
 */
#include "packages/serviceorders/nota_fiscal_os.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"
#include "platform/db/display_format.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::serviceorders {

namespace db = platform::db;

namespace {

constexpr char kPacoteNfe[] = "bpl\\nfe.bpl";
constexpr char kClasseNfe[] = "TfNfe";
constexpr char kPacoteGerador[] = "bpl\\invoicegen.bpl";
constexpr char kClasseGerador[] = "Tfinvoicegen";
// Searched for inside the error text to recognise a duplicate, so it has to match the module's
// wording exactly.
constexpr char kDuplicidade[] = "204-Rejeição: Duplicidade de NF-e";

std::string Moeda(double valor) { return db::FormatDisplay(db::Value(valor), ",0.00"); }

}  // namespace

// The reply must be exactly "OK"; anything after it, even a semicolon, counts as a failure.
bool RespostaNfeOk(std::string_view resposta) { return resposta == "OK"; }

// A cancellation answers with "OK;" and possibly more text, so only the start is compared. A bare
// "OK" is not accepted.
bool RespostaCancelamentoOk(std::string_view resposta) { return resposta.substr(0, 3) == "OK;"; }

// Reads the invoice id from the second field: "OK;1234;x" has semicolons at 2 and 7, so the field
// is "1234". Without a second semicolon the field runs to the end. ntfiId is 0 whenever the answer
// is false.
bool RespostaGeradorOk(std::string_view resposta, int64_t& ntfiId) {
  ntfiId = 0;
  // Tested before the search for "OK", since an error message may contain those two letters
  // anywhere.
  if (resposta.substr(0, 6) == "ERROR;") return false;
  if (resposta.find("OK") == std::string_view::npos) return false;
  const size_t a = resposta.find(';');
  if (a == std::string_view::npos) return false;
  const size_t b = resposta.find(';', a + 1);
  const std::string_view campo = resposta.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
  int64_t id = 0;
  auto [fim, ec] = std::from_chars(campo.data(), campo.data() + campo.size(), id);
  // The whole field must be a positive number; "12a", an empty field and 0 are refused.
  if (ec != std::errc() || fim != campo.data() + campo.size() || campo.empty() || id <= 0) return false;
  ntfiId = id;
  return true;
}

// Drops the leading code of a reply: "ERROR;Falha" gives "Falha". A reply without a semicolon is
// returned whole.
std::string TextoErroResposta(std::string_view resposta) {
  const size_t p = resposta.find(';');
  return std::string(p == std::string_view::npos ? resposta : resposta.substr(p + 1));
}

// Sends one command to a package and returns its reply. Both travel through strings that f_ shares
// with the packages, so they are cleared after each call, also when loading throws.
std::string NotaFiscalOS::Comando(std::string_view pacote, std::string_view classe, std::string comando) {
  // A package that is not installed is named with who brings it (the
  // generator is an outside package), not by the loader's system error.
  if (!f_.PacoteInstalado(pacote)) {
    // Keeps the file name only: "bpl\nfe.bpl" becomes "nfe.bpl". Without a separator, npos + 1
    // wraps to 0 and the whole name is kept.
    const std::string arquivo(pacote.substr(pacote.find_last_of("\\/") + 1));
    // Takes the form of a package's own error reply, so callers refuse it and TextoErroResposta
    // strips the prefix without a special case.
    return "ERROR;O pacote " + arquivo + " não está instalado neste computador.\r"
           "Peça ao suporte que o instale na pasta bpl dos programas.";
  }
  f_.SetWindowsParams(std::move(comando));
  // Emptied before loading, so that a package which sets no reply is seen as silent instead of
  // leaving an older answer to be read.
  f_.SetWindowsReturn("");
  std::string resposta;
  try {
    f_.LoadDynaPackage(pacote, classe);
    resposta = f_.WindowsReturn();
  } catch (...) {
    f_.SetWindowsParams("");
    f_.SetWindowsReturn("");
    throw;
  }
  f_.SetWindowsParams("");
  f_.SetWindowsReturn("");
  return resposta;
}

// Asks the generator to create or update the invoice of the order with this number. On success
// ntfiId holds the id that the later commands need; on failure it is 0 and erro holds a text for
// the user.
bool NotaFiscalOS::GerarNotaFiscal(std::string_view numeroOs, int64_t& ntfiId, std::string& erro) {
  erro.clear();
  const std::string resposta = Comando(kPacoteGerador, kClasseGerador, "1;" + std::string(numeroOs));
  if (RespostaGeradorOk(resposta, ntfiId)) return true;
  erro = resposta.empty() ? "O gerador de notas não respondeu." : TextoErroResposta(resposta);
  return false;
}

// Sends one command for an existing invoice, such as "SERVICEORDERS;12;-999;ENVIAR" for id 12.
// Cancelling has its own method because its reply is judged differently.
bool NotaFiscalOS::CarregarZozeriroradNota(int64_t ntfiId, std::string_view comando, std::string& erro) {
  erro.clear();
  const std::string resposta =
      Comando(kPacoteNfe, kClasseNfe, "SERVICEORDERS;" + std::to_string(ntfiId) + ";-999;" + std::string(comando));
  if (RespostaNfeOk(resposta)) return true;
  erro = resposta.empty() ? "O módulo de NF-e não respondeu." : TextoErroResposta(resposta);
  return false;
}

bool NotaFiscalOS::CarregarZozeriroradNotaCancelamento(int64_t ntfiId, std::string_view motivo, std::string& erro) {
  erro.clear();
  const std::string resposta = Comando(kPacoteNfe, kClasseNfe,
                                       "SERVICEORDERS;" + std::to_string(ntfiId) + ";-999;CANCELAR;" + std::string(motivo));
  if (RespostaCancelamentoOk(resposta)) return true;
  erro = resposta.empty() ? "O módulo de NF-e não respondeu." : TextoErroResposta(resposta);
  return false;
}

// Only reads: it collects what the issue dialog and the later steps need to know about an order
// and its invoice. An order without an invoice still comes back, with ntfiId -1, temNf 0 and
// situacao -1. The result is empty when the order or its customer row is not found.
std::optional<DadosNotaOS> NotaFiscalOS::AtualizarGerarNfe(int64_t osId, int32_t empresa) {
  std::optional<DadosNotaOS> dados;
  f_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t,
                    "SELECT OS.OSSP_NUMERO, C.CLIE_RAZAO_SOCIAL, COALESCE(OS.OSSP_VALOR_OS, 0),"
                    " COALESCE(OS.OSSP_VALOR_PECAS, 0),"
                    " COALESCE(NF.NTFI_ID, -1), COALESCE(NF.NTFI_NUMERO_NOTA, 0), COALESCE(NF.NTFI_SITUACAO_NFE, -1),"
                    " COALESCE(OS.OSSP_STATUS, -1)"
                    " FROM OS_SIMPLIFICADA OS"
                    " INNER JOIN CLIENTES C ON C.CLIE_ID = OS.OSSP_CLIE_ID AND C.CLIE_EMPR_ID = OS.OSSP_CLIE_EMPR_ID"
                    " LEFT JOIN NOTAS_FISCAIS NF ON NF.NTFI_PEDIDO = OS.OSSP_ID AND NF.NTFI_PEDIDO_EMPRESA = OS.OSSP_EMPR_ID"
                    "  AND NF.NTFI_ORIGEM_NOTA = 1"
                    " WHERE OS.OSSP_ID = :ID AND OS.OSSP_EMPR_ID = :EMPR");
    s.Set("ID", osId);
    s.Set("EMPR", empresa);
    s.Execute();
    // Leaves only the lambda; dados stays empty, and callers take that as order not found.
    if (!s.Fetch()) return;
    DadosNotaOS d;
    d.osId = osId;
    d.empresa = empresa;
    // The column numbers follow the order of the SELECT list, so a column added there shifts the
    // ones after it.
    d.numero = s.GetText(0).value_or("");
    d.cliente = s.GetText(1).value_or("");
    d.valorOs = s.GetDouble(2).value_or(0);
    d.valorPecas = s.GetDouble(3).value_or(0);
    d.ntfiId = s.GetInt64(4).value_or(-1);
    d.temNf = s.GetInt64(5).value_or(0);
    d.situacao = static_cast<int>(s.GetInt64(6).value_or(-1));
    d.estado = static_cast<int>(s.GetInt64(7).value_or(-1));
    dados = d;
  });
  return dados;
}

// Sets the invoice number to -1, provided the status is still the one passed in. A null status
// counts as -1, just as AtualizarGerarNfe reports it, so the two values can be compared.
bool NotaFiscalOS::ZerarNumeroNotaFiscal(int64_t osId, int32_t empresa, int situacao) {
  int64_t alteradas = 0;
  bool existe = false;
  try {
    f_.EmTransacao([&](db::Transaction& t) {
      // Only over the invoice as the clerk saw it: one authorised meanwhile
      // keeps the number its authorised document carries.
      alteradas = t.Execute("UPDATE NOTAS_FISCAIS SET NTFI_NUMERO_NOTA = -1 WHERE NOTAS_FISCAIS.NTFI_PEDIDO = :ID"
                            " AND NOTAS_FISCAIS.NTFI_PEDIDO_EMPRESA = :EMPR AND NOTAS_FISCAIS.NTFI_ORIGEM_NOTA = 1"
                            " AND COALESCE(NOTAS_FISCAIS.NTFI_SITUACAO_NFE, -1) = :SITUACAO",
                            {{"ID", osId}, {"EMPR", empresa}, {"SITUACAO", situacao}});
      // Runs in the same transaction as the update and tells two reasons for zero changed rows
      // apart: no invoice at all, or one whose status has changed.
      db::Statement s(t, "SELECT 1 FROM NOTAS_FISCAIS WHERE NTFI_PEDIDO = :ID AND NTFI_PEDIDO_EMPRESA = :EMPR"
                         " AND NTFI_ORIGEM_NOTA = 1");
      s.Set("ID", osId);
      s.Set("EMPR", empresa);
      s.Execute();
      existe = s.Fetch();
    });
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("Não foi possível reiniciar o número da nota da ordem de serviços.\r\r") +
                             e.what());
  }
  // No invoice yet (the clerk saw none and none came): nothing to clear.
  return alteradas > 0 || (!existe && situacao == -1);
}

// Handles the whole print or issue request of the user. An invoice of status 3 is only printed.
// Otherwise OnEmissao decides, the number is reset if asked for, the invoice is generated, and
// only then is it sent, because sending needs the id that generation returns.
void NotaFiscalOS::GerarOuVisualizarNotaFiscal(int64_t osId, int32_t empresa) {
  std::optional<DadosNotaOS> dados = AtualizarGerarNfe(osId, empresa);
  if (!dados) {
    throw std::runtime_error("Não foi encontrado o pedido com número:" + std::to_string(osId) +
                             " para gerar a nota fiscal.");
  }
  std::string erro;
  if (dados->situacao == 3) {
    f_.MSGAguarde("Imprimindo a nota...", true);
    const bool ok = CarregarZozeriroradNota(dados->ntfiId, "IMPRIMIR", erro);
    f_.MSGAguarde("", false);
    if (!ok) f_.Alerta(erro, platform::kAlertaErro);
    return;
  }
  if (OnFiltraOS) OnFiltraOS(osId);
  bool forcar = false;
  // OnEmissao can set forcar through the reference. With no handler the answer is 2, which issues
  // nothing.
  const int resposta = OnEmissao ? OnEmissao(*dados, forcar) : 2;
  if (resposta != 1) return;
  // Passes the status shown in the dialog, so an invoice that changed while the dialog was open is
  // left alone and the user is told.
  if (forcar && !ZerarNumeroNotaFiscal(osId, empresa, dados->situacao)) {
    f_.Alerta(kNotaDaOsAlterada, platform::kAlertaErro);
    return;
  }
  if (f_.GetAtivoOmie()) {
    f_.Alerta("ATENÇÃO\r\r\rNrº Pedido:  " + dados->numero + "\r" + "Cliente:     " + dados->cliente + "\r" +
                  "Vlr. Pedido: R$ " + Moeda(dados->valorOs) + "\r\r" +
                  "Esta venda será FATURADA no Omie e não estará mais disponível para emissão no PDV." + "\r\r" +
                  "Confirma o faturamento no Omie?",
              platform::kAlertaInformacao, true);
    return;
  }
  f_.MSGAguarde("Gerando/Atualizando a nota...", true);
  int64_t ntfiId = 0;
  if (!GerarNotaFiscal(dados->numero, ntfiId, erro)) {
    // The wait message is taken down before the alert is shown, here and after sending.
    f_.MSGAguarde("", false);
    f_.Alerta(erro, platform::kAlertaErro);
    return;
  }
  f_.MSGAguarde("Enviando/Imprimindo a nota...", true);
  if (CarregarZozeriroradNota(ntfiId, "ENVIAR", erro)) {
    f_.MSGAguarde("", false);
    return;
  }
  f_.MSGAguarde("", false);
  // A duplicate is not reported as an error: the invoice is queried instead, and an alert follows
  // only if that query fails.
  if (erro.find(kDuplicidade) != std::string::npos) {
    std::string erroConsulta;
    if (!CarregarZozeriroradNota(ntfiId, "CONSULTAR", erroConsulta)) f_.Alerta(erroConsulta, platform::kAlertaErro);
    return;
  }
  f_.Alerta(erro, platform::kAlertaErro);
}

// Cancels only an invoice of status 3. For another status no command is sent and the answer is
// false with erro empty, while a refused cancellation brings its text in erro. An order that is
// not found throws.
bool NotaFiscalOS::CancelarNotaFiscal(int64_t osId, int32_t empresa, std::string_view motivo, std::string& erro) {
  erro.clear();
  std::optional<DadosNotaOS> dados = AtualizarGerarNfe(osId, empresa);
  if (!dados) {
    throw std::runtime_error("Não foi encontrado o pedido com número:" + std::to_string(osId) +
                             " para cancelar a nota fiscal.");
  }
  if (dados->situacao != 3) return false;
  return CarregarZozeriroradNotaCancelamento(dados->ntfiId, motivo, erro);
}

std::string SemPacoteDeRelatorios(std::string_view oQue) {
  return std::string(oQue) +
         ": o pacote de relatórios de ordem de serviço (servicereport.bpl) não está instalado neste computador.\r"
         "Peça ao suporte que o instale na pasta bpl dos programas.";
}

// Opens a form from a package unless one of that class is already open. The class is listed in
// Janelas during the load, and both the list and the opening parameters are put in order
// afterwards.
void NotaFiscalOS::LoadDynaPackageLocal(std::string_view pacote, std::string_view classe, int rotina, bool modal,
                                        std::string_view parametro) {
  if (f_.FormAberto(classe)) {
    f_.Alerta("Não foi possível executar processo\rO cadastro solicitado já esta aberto", platform::kAlertaAviso);
    return;
  }
  // The loader's own failure would name a shared object and the system's
  // error: the shop needs to know what is missing and who brings it.
  if (!f_.PacoteInstalado(pacote)) {
    // Letter case is ignored, so the report package gets its own message however its name was
    // written.
    const bool relatorios = platform::EqualsIgnoreCase(pacote, kPacoteRelatoriosOS);
    f_.Alerta(relatorios ? SemPacoteDeRelatorios("O relatório da O.S. não pode ser impresso")
                         : "O pacote " + std::string(pacote) + " não está instalado neste computador.\r"
                           "Peça ao suporte que o instale na pasta bpl dos programas.",
              platform::kAlertaAviso);
    return;
  }
  // Has to be a reference: the entry must be added to the list that f_ holds, not to a copy.
  auto& janelas = f_.Janelas();
  try {
    // The parameters and permissions are set before the load, so they are in place when the form
    // opens. A routine of 0 or less leaves them as they are.
    if (rotina > 0) {
      f_.SetParametrosAbertura(std::to_string(rotina));
      f_.PermissoesUsuario(-1);
    }
    janelas.push_back(std::string(classe));
    f_.LoadDynaPackage(pacote, classe, parametro, modal);
  } catch (const std::exception& e) {
    // The failure becomes an alert instead of leaving the method, so the clean-up below still
    // runs.
    f_.Alerta(std::string("Erro no processo de abertura do formulário.\r[") + e.what() + "]", platform::kAlertaAviso);
  }
  // Looked up again after the load, since the list may have changed meanwhile and an older
  // iterator might no longer be valid. The test guards against erasing an entry that is already
  // gone.
  auto it = std::find(janelas.begin(), janelas.end(), std::string(classe));
  if (it != janelas.end()) janelas.erase(it);
  // Runs whatever rotina was and also after a failed load, so the values of this form do not stay
  // in force.
  f_.SetParametrosAbertura("1578");
  f_.PermissoesUsuario(-1);
}

}  // namespace packages::serviceorders
