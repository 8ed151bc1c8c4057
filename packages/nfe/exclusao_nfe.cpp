#include "packages/nfe/exclusao_nfe.h"

#include <exception>
#include <string>

#include "nfe_component/webservices/web_services.h"
#include "packages/nfe/textos_nfe.h"
#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "platform/db/statement.h"
#include "shared/funcoes/aguarde.h"

namespace packages::nfe {

namespace {


int64_t Inteiro(const platform::db::Value& v, int64_t padrao) {
  if (v.IsNull()) return padrao;
  if (v.GetKind() == platform::db::Value::Kind::kInteger) return v.AsInteger();
  try {
    return std::stoll(std::string(platform::TrimSpace(platform::db::FormatValue(v))));
  } catch (const std::exception&) {
    return padrao;
  }
}

constexpr int kInutilizacaoHomologada = 102;
constexpr char kRegistroFalhou[] = "Registrado(Erro)";
constexpr char kProtocoloNoLog[] = "NumeroProtocolo: ";

// The voiding service's answers that say the number is voided already.
bool JaInutilizadoNaSefaz(int cStat) {
  return cStat == 256     // Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ
         || cStat == 563  // Já existe pedido de Inutilização com a mesma faixa de inutilização
         || cStat == 206;  // NF-e já está inutilizada na Base de dados da SEFAZ
}

}  // namespace

std::string ExclusaoNfe::ProtocoloGuardadoNoLog(size_t linha) const {
  const platform::db::Value& v = dm_.cdsNotaFiscal.Get(linha, "NTFI_VALIDACAO");
  if (v.IsNull()) return {};
  const std::string log = v.GetKind() == platform::db::Value::Kind::kText ? v.AsText() : platform::db::FormatValue(v);
  // Newest entry first: the first entry of a failed record is the last try's.
  const size_t entrada = log.find(kRegistroFalhou);
  if (entrada == std::string::npos) return {};
  const size_t fimEntrada = log.find(std::string(20, '_'), entrada);
  const size_t rotulo = log.find(kProtocoloNoLog, entrada);
  if (rotulo == std::string::npos || (fimEntrada != std::string::npos && rotulo > fimEntrada)) return {};
  const size_t inicio = rotulo + std::string_view(kProtocoloNoLog).size();
  const size_t fim = log.find_first_of("\r\n", inicio);
  return platform::OnlyDigits(log.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
}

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
  std::string protocoloAceito;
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
      std::string protocolo;
      int codigo = 0;
      // A request that never got an answer must not be read as the last one's.
      servico.Inutilizacao.cStat = 0;
      try {
        servico.Inutiliza(cnpj, motivo, ano, modelo, serie, numero, numero);
        protocolo = servico.Inutilizacao.Protocolo;
        codigo = servico.Inutilizacao.cStat;
      } catch (const std::exception&) {
        // The authority holds the number as voided already: an earlier
        // deletion whose record failed after the voiding was accepted. The
        // refusal carries no protocol; the accepted one is in the note's log.
        if (!JaInutilizadoNaSefaz(servico.Inutilizacao.cStat)) throw;
        protocolo = ProtocoloGuardadoNoLog(linha);
        codigo = protocolo.empty() ? servico.Inutilizacao.cStat : kInutilizacaoHomologada;
        if (protocolo.empty()) protocolo = servico.Inutilizacao.Protocolo;
      }
      passo = "Inutilizado";
      protocoloAceito = protocolo;
      dm_.RegistrarInutilizacao(cnpj, servico.Inutilizacao.Justificativa(), protocolo, ano, modelo, serie, numero,
                                numero, codigo);
      passo = "Registrado";
    }
    dm_.ExcluirNotaFiscal(id);
  } catch (const std::exception& e) {
    const std::string prefixo = passo.empty()              ? "Exclusão não pode ser realizada"
                                : passo == "Inutilizado"   ? "Inutilização(OK) - Registrado(Erro) - Exclusão(Não)"
                                                           : "Inutilização(OK) - Registrado(OK) - Exclusão(Erro)";
    // The accepted voiding's protocol stays on the note: the next try finds
    // the number voided and records it with this protocol.
    const std::string texto = passo == "Inutilizado" && !protocoloAceito.empty()
                                  ? prefixo + kCrLf + kProtocoloNoLog + protocoloAceito + kCrLf + e.what()
                                  : prefixo + kCrLf + e.what();
    try {
      dm_.StatusNota("Editar");
      dm_.AdicionaLog(texto);
      dm_.StatusNota("Gravar");
    } catch (const std::exception& erroLog) {
      dm_.Funcoes().Alerta(texto + kCrLf + erroLog.what(), platform::kAlertaErro);
    }
  }
}

}  // namespace packages::nfe
