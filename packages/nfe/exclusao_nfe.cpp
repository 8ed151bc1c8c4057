#include "packages/nfe/exclusao_nfe.h"

#include <exception>
#include <string>

#include "nfe_component/webservices/web_services.h"
#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "platform/db/statement.h"
#include "shared/funcoes/aguarde.h"

namespace packages::nfe {

namespace {

constexpr char kCrLf[] = "\r\n";

int64_t Inteiro(const platform::db::Value& v, int64_t padrao) {
  if (v.IsNull()) return padrao;
  if (v.GetKind() == platform::db::Value::Kind::kInteger) return v.AsInteger();
  try {
    return std::stoll(std::string(platform::TrimSpace(platform::db::FormatValue(v))));
  } catch (const std::exception&) {
    return padrao;
  }
}

}  // namespace

bool ExclusaoNfe::JaInutilizado(int ano, int modelo, int serie, int numero) {
  bool registrado = false;
  dm_.Funcoes().EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(t,
                              "SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_EMPR_ID = :EMPR AND INUT_ANO = :ANO "
                              "AND INUT_MODELO = :MODELO AND INUT_SERIE = :SERIE AND INUT_NUMERO_INICIAL <= :N1 "
                              "AND INUT_NUMERO_FINAL >= :N2");
    s.Set("EMPR", dm_.Funcoes().Emp_ID());
    s.Set("ANO", ano);
    s.Set("MODELO", modelo);
    s.Set("SERIE", serie);
    s.Set("N1", numero);
    s.Set("N2", numero);
    s.Execute();
    registrado = s.Fetch() && s.GetInt64(0).value_or(0) > 0;
  });
  return registrado;
}

ExclusaoNfe::ExclusaoNfe(TdmNfe& dm) : dm_(dm) {}

bool ExclusaoNfe::Confirmar(const std::string& motivo, const std::vector<size_t>& marcadas) {
  TFuncoes& f = dm_.Funcoes();
  if (platform::TrimSpace(motivo).size() <= 14) {
    f.Alerta("Motivo para exclusão tem que ter pelo menos 15 caracteres!", platform::kAlertaInformacao);
    return false;
  }
  shared::Aguarde aguarde(f);
  dm_.AtualizaConfigFiscal();
  if (AposConfigurar) AposConfigurar(dm_.FiscalNFe());
  for (size_t linha : marcadas) {
    if (linha >= dm_.cdsNotaFiscal.RowCount()) continue;
    dm_.SetNotaAtual(linha);
    // The stored status decides: the list may be stale, and a note the
    // transmitter authorised meanwhile must not be voided and deleted.
    const int situacao = dm_.SituacaoGravada();
    if (situacao < 0 || situacao == 3 || situacao == 4 || situacao == 6) continue;
    ExcluirNfe(motivo, static_cast<int>(Inteiro(dm_.cdsNotaFiscal.Get(linha, "NTFI_TIPO_NFE"), 0)));
  }
  return true;
}

void ExclusaoNfe::ExcluirNfe(const std::string& motivo, int tipoNfe) {
  const size_t linha = dm_.NotaAtual();
  const auto& nota = dm_.cdsNotaFiscal;
  std::string passo;
  try {
    const int serie = static_cast<int>(Inteiro(nota.Get(linha, "NTFI_SERIE_NOTA"), 0));
    const int numero = static_cast<int>(Inteiro(nota.Get(linha, "NTFI_NUMERO_NOTA"), -1));
    const int32_t id = static_cast<int32_t>(Inteiro(nota.Get(linha, "NTFI_ID"), 0));
    const int modelo = tipoNfe == 0 ? 55 : 65;
    const int ano = std::stoi(platform::FormatDateTime("yyyy", platform::Now()));
    // A deletion that failed after the voiding was recorded is finished
    // without voiding again: the authority refuses a number it has voided.
    if (numero > 0 && !JaInutilizado(ano, modelo, serie, numero)) {
      const std::string cnpj = dm_.cdsConf_Nfe.RowCount() > 0
                                   ? platform::db::FormatValue(dm_.cdsConf_Nfe.Get(0, "CNFE_CNPJ"))
                                   : std::string();
      auto& servico = dm_.FiscalNFe().WebServices();
      servico.Inutiliza(cnpj, motivo, ano, modelo, serie, numero, numero);
      passo = "Inutilizado";
      dm_.RegistrarInutilizacao(cnpj, servico.Inutilizacao.Justificativa(), servico.Inutilizacao.Protocolo, ano,
                                modelo, serie, numero, numero, servico.Inutilizacao.cStat);
      passo = "Registrado";
    }
    dm_.ExcluirNotaFiscal(id);
  } catch (const std::exception& e) {
    const std::string prefixo = passo.empty()              ? "Exclusão não pode ser realizada"
                                : passo == "Inutilizado"   ? "Inutilização(OK) - Registrado(Erro) - Exclusão(Não)"
                                                           : "Inutilização(OK) - Registrado(OK) - Exclusão(Erro)";
    try {
      dm_.StatusNota("Editar");
      dm_.AdicionaLog(prefixo + kCrLf + e.what());
      dm_.StatusNota("Gravar");
    } catch (const std::exception& erroLog) {
      dm_.Funcoes().Alerta(prefixo + kCrLf + e.what() + kCrLf + erroLog.what(), platform::kAlertaErro);
    }
  }
}

}  // namespace packages::nfe
