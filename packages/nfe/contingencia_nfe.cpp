/*
 * Prepares and stores the contingency choice of two tabs, one for NF-e and one for NFC-e.
 * PreparaAbas reads the company's row once and builds both tabs from it, each with the options of
 * the state, the one in force and its reason. Confirmar takes the edited tabs back, hands each to
 * the data module through GravaAba, and rereads the row when both pass. Index 0 stands for normal
 * emission throughout, so the option lists must keep it first.
 */
#include "packages/nfe/contingencia_nfe.h"

#include <algorithm>
#include <array>
#include <exception>

#include "nfe_component/util/texto.h"
#include "platform/core/ascii_text.h"
#include "platform/db/data_set.h"

namespace packages::nfe {

namespace {

int Inteiro(const platform::db::Value& v, int padrao) {
  if (v.IsNull()) return padrao;
  if (v.GetKind() == platform::db::Value::Kind::kInteger) return static_cast<int>(v.AsInteger());
  try {
    return std::stoi(std::string(platform::TrimSpace(platform::db::FormatValue(v))));
  } catch (const std::exception&) {
    // Reached when the text has no leading number or one too large for int; the caller's default
    // then stands in.
    return padrao;
  }
}

// Cuts a UTF-8 text after `maximo` characters.
std::string Corta(const std::string& texto, size_t maximo) {
  // Counts the bytes that start a character, skipping UTF-8 continuation bytes (10xxxxxx), and
  // cuts where the character after the limit starts, so no accented letter is split: "ção" cut at
  // 2 gives "çã", four bytes.
  size_t caracteres = 0;
  for (size_t i = 0; i < texto.size(); ++i) {
    if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80 && caracteres++ == maximo) return texto.substr(0, i);
  }
  return texto;
}

}  // namespace

ContingenciaNfe::ContingenciaNfe(TdmNfe& dm) : dm_(dm) {}

std::vector<std::string> ContingenciaNfe::OpcoesDaUf(const std::string& uf) {
  static constexpr std::array<const char*, 10> kSvcRs = {"AM", "BA", "CE", "GO", "MA", "MT", "MS", "PA", "PE", "PR"};
  static constexpr std::array<const char*, 17> kSvcAn = {"AC", "AL", "AP", "DF", "ES", "MG", "PB", "PI", "RJ",
                                                         "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
  // Blanks around the state are dropped, but case is not changed: "sp" matches neither list and
  // gets all three options.
  const std::string sigla(platform::TrimSpace(uf));
  const auto em = [&](const auto& lista) {
    return std::any_of(lista.begin(), lista.end(), [&](const char* s) { return sigla == s; });
  };
  if (em(kSvcRs)) return {"Normal", "SVC-RS"};
  if (em(kSvcAn)) return {"Normal", "SVC-AN"};
  return {"Normal", "Svc-RS", "Svc-AN"};
}

std::string ContingenciaNfe::MotivoAoEscolher(size_t indice) { return indice == 0 ? std::string() : kMotivoPadrao; }

int ContingenciaNfe::FormaDaOpcao(const std::string& opcao) {
  // The options of a state outside both lists are spelled "Svc-AN"/"Svc-RS":
  // they stand for the same authorities, not for a contingency with the
  // normal form.
  const std::string texto = platform::ToUpper(opcao);
  // The form numbers must agree with the switch in PreparaAba, which turns a stored 6 or 7 back
  // into an option.
  if (texto == "SVC-AN") return 6;
  if (texto == "SVC-RS") return 7;
  return 0;
}

AbaContingencia ContingenciaNfe::PreparaAba(bool nfce) {
  // Loads the row only when none is there, so the second tab of PreparaAbas works on the same
  // reading as the first.
  if (!dm_.cdsConf_Nfe.IsOpen() || dm_.cdsConf_Nfe.RowCount() == 0) dm_.AtualizaDadosConfig();
  const bool temLinha = dm_.cdsConf_Nfe.RowCount() > 0;
  const auto conf = [&](const char* coluna) {
    return temLinha ? dm_.cdsConf_Nfe.Get(0, coluna) : platform::db::Value();
  };
  AbaContingencia aba;
  aba.opcoes = OpcoesDaUf(platform::db::FormatValue(conf("CNFE_UF_WS")));
  std::string atual;
  // An empty or missing form becomes -1, which matches no case and ends as index 0. With state SP,
  // a stored 6 becomes "SVC-AN", index 1, and its reason is loaded too.
  switch (Inteiro(conf(nfce ? "CNFE_NFCE_FORMA_EMISSAO" : "CNFE_FORMA_EMISSAO"), -1)) {
    case 0: case 1: atual = "Normal"; break;
    case 6: atual = "SVC-AN"; break;
    case 7: atual = "SVC-RS"; break;
    default: break;
  }
  const auto achada = std::find(aba.opcoes.begin(), aba.opcoes.end(), atual);
  aba.selecionada = achada == aba.opcoes.end() || atual.empty() ? 0 : static_cast<size_t>(achada - aba.opcoes.begin());
  if (aba.selecionada != 0) aba.motivo = platform::db::FormatValue(conf(nfce ? "CNFE_NFCE_MOTIVO_CONTI" : "CNFE_MOTIVO_CONTINGENCIA"));
  return aba;
}

std::pair<AbaContingencia, AbaContingencia> ContingenciaNfe::PreparaAbas() {
  dm_.AtualizaDadosConfig();
  AbaContingencia nfe = PreparaAba(false);
  return {std::move(nfe), PreparaAba(true)};
}

bool ContingenciaNfe::GravaAba(const AbaContingencia& aba, bool nfce) {
  TFuncoes& f = dm_.Funcoes();
  // An index past the list counts as normal emission, which also keeps the lookup in aba.opcoes
  // below within bounds. Form, start and reason then go out as 0, 0 and empty.
  const bool ativar = aba.selecionada != 0 && aba.selecionada < aba.opcoes.size();
  int forma = 0;
  platform::TDateTime inicio = 0;
  if (ativar) {
    // Counted in characters: the reason keeps its accents.
    if (::nfe::ContarCaracteres(platform::TrimSpace(aba.motivo)) < 15) {
      f.Alerta("Motivo para entrada em Contingência tem que ter pelo menos 15 caracteres!",
               platform::kAlertaInformacao);
      // Leaves before anything of this tab reaches the data module.
      return false;
    }
    forma = FormaDaOpcao(aba.opcoes[aba.selecionada]);
    inicio = TFuncoes::DataServidor(*f.Conexao(), true);
  }
  // Blanks at the ends are ignored only for the minimum length; the reason itself is passed on
  // with them, cut to kMaxMotivo characters.
  const std::string motivo = ativar ? Corta(aba.motivo, kMaxMotivo) : std::string();
  if (nfce) {
    dm_.AtivarContingencia_NFCe(ativar, forma, inicio, motivo);
  } else {
    dm_.AtivarContingencia(ativar, forma, inicio, motivo);
  }
  return true;
}

ContingenciaNfe::Resultado ContingenciaNfe::Confirmar(const AbaContingencia& nfe, const AbaContingencia& nfce) {
  // The order decides what a refusal leaves behind: a refused NF-e tab stops before either is
  // stored, while a refused NFC-e tab comes after the NF-e one was handed over.
  if (!GravaAba(nfe, false)) return Resultado::kFicarNFe;
  if (!GravaAba(nfce, true)) return Resultado::kFicarNFCe;
  dm_.AtualizaDadosConfig();
  return Resultado::kFechar;
}

}  // namespace packages::nfe
