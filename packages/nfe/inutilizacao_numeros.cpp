#include "packages/nfe/inutilizacao_numeros.h"

#include <exception>
#include <string>

#include "nfe_component/webservices/web_services.h"
#include "packages/nfe/textos_nfe.h"
#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "platform/db/data_set.h"
#include "platform/db/statement.h"
#include "shared/funcoes/aguarde.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::nfe {

namespace {

// The authority's answer to a range it had already voided.
constexpr int kFaixaJaInutilizada = 563;

const platform::db::Value& Conf(const TdmNfe& dm, const char* coluna) {
  static const platform::db::Value kNulo;
  if (!dm.cdsConf_Nfe.IsOpen() || dm.cdsConf_Nfe.RowCount() == 0) return kNulo;
  return dm.cdsConf_Nfe.Get(0, coluna);
}

std::optional<int64_t> Inteiro(const platform::db::Value& v) {
  if (v.IsNull()) return std::nullopt;
  if (v.GetKind() == platform::db::Value::Kind::kInteger) return v.AsInteger();
  try {
    return std::stoll(std::string(platform::TrimSpace(platform::db::FormatValue(v))));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

InutilizacaoNumeros::InutilizacaoNumeros(TdmNfe& dm) : dm_(dm) {}

bool InutilizacaoNumeros::FaixaRegistrada(int modelo, int serie, int primeiro, int ultimo) {
  bool registrada = false;
  dm_.Funcoes().EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(t,
                              "SELECT FIRST 1 1 FROM INUTILIZACAO_NFE WHERE INUT_EMPR_ID = :EMPR AND INUT_MODELO = :MODELO"
                              " AND INUT_SERIE = :SERIE AND INUT_NUMERO_INICIAL = :PRIMEIRO AND INUT_NUMERO_FINAL = :ULTIMO");
    s.Set("EMPR", dm_.Funcoes().Emp_ID());
    s.Set("MODELO", modelo);
    s.Set("SERIE", serie);
    s.Set("PRIMEIRO", primeiro);
    s.Set("ULTIMO", ultimo);
    s.Execute();
    registrada = s.Fetch();
  });
  return registrada;
}

DadosInutilizacao InutilizacaoNumeros::Preparar() {
  dm_.AtualizaConfigFiscal();
  if (AposConfigurar) AposConfigurar(dm_.FiscalNFe());
  DadosInutilizacao dados;
  dados.cnpj = platform::db::FormatValue(Conf(dm_, "CNFE_CNPJ"));
  dados.modelo = "NF-e";
  dados.serie = SerieDoModelo(dados.modelo);
  dados.ano = std::stoi(platform::FormatDateTime("yyyy", platform::Now()));
  return dados;
}

int InutilizacaoNumeros::SerieDoModelo(const std::string& modelo) const {
  const auto serie = Inteiro(Conf(dm_, modelo == "NFC-e" ? "CNFE_NFCE_SERIE_NOTA" : "CNFE_SERIE_NOTA"));
  return static_cast<int>(serie.value_or(0));
}

int64_t InutilizacaoNumeros::UltimoNumero(bool nfce) {
  const int64_t numero = Inteiro(Conf(dm_, nfce ? "CNFE_NFCE_NUMERO_NOTA" : "CNFE_NUMERO_NOTA")).value_or(0);
  // -1: the numbering lives in the company's generator, which holds the last
  // number drawn.
  if (numero != -1) return numero;
  return dm_.Funcoes().GetGenerator((nfce ? "GEN_NFCE_" : "GEN_NFE_") + std::to_string(dm_.Funcoes().Emp_ID()));
}

std::optional<RecusaInutilizacao> InutilizacaoNumeros::Validar(const DadosInutilizacao& d) {
  using C = CampoInutilizacao;
  if (platform::TrimSpace(d.cnpj).empty()) return RecusaInutilizacao{"Cnpj não informado!", C::kNenhum};
  if (platform::TrimSpace(d.justificativa).size() < 15) {
    return RecusaInutilizacao{"Justificativa da Inutilização tem que ter pelo menos 15 caracteres!",
                              C::kJustificativa};
  }
  if (d.modelo.empty()) return RecusaInutilizacao{"Modelo não informado!", C::kNenhum};
  if (d.serie == 0) return RecusaInutilizacao{"Modelo não informado!", C::kNenhum};
  if (d.ano == 0) return RecusaInutilizacao{"Ano não informado!", C::kNenhum};
  if (d.numeroInicial == 0) return RecusaInutilizacao{"Numero Inicial não informado!", C::kNumeroInicial};
  if (d.numeroFinal == 0) return RecusaInutilizacao{"Numero Final não informado!", C::kNumeroFinal};
  // NF-e and NFC-e are numbered apart (both usually in series 1): only the
  // chosen model's notes and voidings hold a number.
  const bool nfce = d.modelo == "NFC-e";
  const int modelo = nfce ? 65 : 55;
  const auto jaInutilizados = [&]() -> std::optional<RecusaInutilizacao> {
    if (dm_.ValidaIntervaloInutilizados(d.serie, d.numeroInicial, d.numeroFinal, modelo)) return std::nullopt;
    return RecusaInutilizacao{"Existem Números já inutilizados entre o intervalo informado!", C::kNumeroInicial};
  };
  // A range voided here before is never sent again, not even with the
  // module's checks off: the voiding would be recorded twice.
  if (d.semValidacao) return jaInutilizados();

  // The chosen model's own numbering and contingency series.
  const int64_t ultimo = UltimoNumero(nfce);
  if (ultimo < d.numeroInicial) {
    return RecusaInutilizacao{"Numero Inicial maior que o da ultima Nfe emitida!", C::kNumeroInicial};
  }
  if (ultimo < d.numeroFinal) {
    return RecusaInutilizacao{"Numero Final maior que o da ultima Nfe emitida!", C::kNumeroFinal};
  }
  // Without a contingency series the range is checked against the series alone.
  const auto serieScan = Inteiro(Conf(dm_, nfce ? "CNFE_NFCE_SERIE_SCAN" : "CNFE_SERIE_SCAN"));
  const std::string serie = std::to_string(d.serie);
  if (!dm_.ValidaIntervaloNotas(serie, serieScan ? std::to_string(*serieScan) : serie, d.numeroInicial,
                                d.numeroFinal, modelo)) {
    return RecusaInutilizacao{"Existem Notas Fiscais entre o intervalo informado!", C::kNumeroInicial};
  }
  return jaInutilizados();
}

ResultadoInutilizacao InutilizacaoNumeros::InutilizarNumeros(const DadosInutilizacao& d) {
  TFuncoes& f = dm_.Funcoes();
  ResultadoInutilizacao resultado;
  bool inutilizado = false;
  {
    shared::Aguarde aguarde(f);
    try {
      shared::OperationScope escopo(f);
      const int modelo = d.modelo == "NFC-e" ? 65 : 55;
      auto& servico = dm_.FiscalNFe().WebServices();
      // A refusal raised before the request went out must not read the
      // answer of an earlier voiding.
      servico.Inutilizacao.cStat = 0;
      try {
        servico.Inutiliza(d.cnpj, d.justificativa, d.ano, modelo, d.serie, d.numeroInicial, d.numeroFinal);
      } catch (const std::exception&) {
        // 563: the authority already voided this very range on an earlier
        // request (one whose record failed here, or made by another program):
        // it is voided, and only the record may be missing.
        if (servico.Inutilizacao.cStat != kFaixaJaInutilizada) throw;
      }
      resultado.retorno = servico.Inutilizacao.RespostaWS;
      inutilizado = true;
      // The record keeps the CNPJ and the justification as the service sent
      // them (digits; trimmed), and is not written twice for one range.
      if (servico.Inutilizacao.cStat != kFaixaJaInutilizada ||
          !FaixaRegistrada(modelo, d.serie, d.numeroInicial, d.numeroFinal)) {
        dm_.RegistrarInutilizacao(servico.Inutilizacao.CNPJ, servico.Inutilizacao.Justificativa(),
                                  servico.Inutilizacao.Protocolo, d.ano, modelo, d.serie, d.numeroInicial,
                                  d.numeroFinal, servico.Inutilizacao.cStat);
      }
      escopo.Commit();
      resultado.inutilizado = true;
    } catch (const std::exception& e) {
      std::string linha;
      if (inutilizado) {
        linha = std::string("Inutilização realizada - Mais não registrado no sistema ") + kCrLf + e.what();
      } else {
        std::string quando;
        try {
          quando = platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", TFuncoes::DataServidor(*f.Conexao(), true));
        } catch (const std::exception&) {
          quando = platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", platform::Now());
        }
        linha = "Inutilização não realizada [" + quando + "] " + kCrLf + e.what();
      }
      if (!resultado.retorno.empty()) resultado.retorno += "\n";
      resultado.retorno += "-\n" + linha;
      return resultado;
    }
  }
  f.Alerta("Intervalo inutilizado com sucesso!", platform::kAlertaAviso);
  return resultado;
}

}  // namespace packages::nfe
