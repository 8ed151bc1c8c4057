// The one mapping from a stored note (NOTAS_FISCAIS row, its items,
// installments and the company's CONF_NFE row, read as plain records) to the
// document model of an NF-e or an NFC-e. What the two models do differently
// is data (Variante), not a second copy of the code. The mapping reaches the
// database only through ConsultasMapeamento and never writes: the changes it
// makes to the note row (series, null dates, additional information) come back
// in Resultado for the caller to store. Any thread, one call at a time per
// document.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/model/nfe.h"
#include "platform/core/date_time.h"
#include "platform/db/value.h"

namespace nfe::mapeamento {

// One row: column name (upper case, as selected) to value.
using Registro = std::map<std::string, platform::db::Value>;

struct DadosNota {
  Registro nota;                        // NOTAS_FISCAIS
  Registro conf;                        // CONF_NFE + CIDADE, CIDADE_CODIGO, UF, UF_CODIGO, PAIS, PAIS_CODIGO
  Registro destinatario;                // CLIE_TP_IE, OPFT_DESTINO, CLIE_TIPO_PESSOA
  std::vector<Registro> parcelas;       // NOTAS_FISCAIS_ACERTOS of the note
  std::vector<Registro> acertosPedido;  // ACERTOS_PEDIDO_FAT of the order (NFC-e of a sales order)
  std::vector<Registro> itens;          // NOTAS_FISCAIS_ITENS in query order
  std::vector<std::string> autorizados; // CNPJ/CPF allowed to download the XML
  TpcnTipoEmissao formaEmissao = teNormal;  // the component's configured emission form
};

// Lookups the mapping needs per note or item.
class ConsultasMapeamento {
 public:
  virtual ~ConsultasMapeamento() = default;
  // True when the state pair has an ICMS or FCP row.
  virtual bool IcmsUf(const std::string& origem, const std::string& destino) = 0;
  virtual bool CodigoBarrasInterno(const std::string& codigo) = 0;
  // PROD_DESC_BASEICMS of the product, 0 when none.
  virtual Currency ReducaoBaseCalculo(int64_t produto, int64_t empresa) = 0;
  // GENE_PAR3 of the NCM's rate row as stored; nullopt when the NCM is not listed.
  virtual std::optional<std::string> AliquotaNcm(const std::string& ncm) = 0;
  virtual platform::TDateTime DataServidor(bool comHora) = 0;
};

// What differs between the NF-e and the NFC-e mapping.
struct Variante {
  int modelo = 55;
  bool versao400 = true;
  // Whether the note row may be changed (an NFC-e rebuilt from a row in
  // browse state may not: a needed change then fails the mapping).
  bool alteraNota = true;
  // Whether a change the row cannot take fails the mapping (a rebuild that
  // never stores the row only needs the document).
  bool exigeEdicao = true;
  bool emissaoSempreAgora = false;     // NTFI_DTA_EMISSAO := now even when set
  bool regrasNotaDigitada = true;      // cNF and tpNF of notes typed by hand (origin 2)
  bool contingenciaNfce = false;       // dhCont/xJust from the NFC-e columns
  bool impressaoNfce = false;          // tpImp "4"
  int decimaisQCom = 4;
  int decimaisVUn = 4;
  int origemMaxima = 8;                // NTIT_PROD_ORIGEM above this gives "0"
  bool beneficios = true;              // cBenef and the benefit descriptions
  std::string xPagParcela = "Paramento a prazo";
  bool vencimentoZeroHoje = true;      // an installment due date of zero becomes today
  bool pagamentosDoPedido = false;     // an order's note pays by the order's settlements
  char separadorDecimal = ',';         // of the rate texts and the approximate-tax sentence
  bool aliquotaQualquerSeparador = false;  // rate texts read with "," or "."
  bool checaAliquotaIcms = true;       // regime normal stops without ICMS/FCP rates for the state pair
  bool destinatarioSoComDocumento = false;  // no dest group for a note without CPF/CNPJ
  bool cNFDoNumero = false;            // cNF from the note number (a substitute when forbidden)
  // Whether the recorded freight quantity counts as its whole number of
  // volumes (0.5 and more is one volume), or only as recorded (a volume only
  // from 1 up): the emission module rounds, the transmitter's rebuild of an
  // NFC-e sends no volume for a fraction without weight.
  bool volumesArredondados = true;
  // Whether the items' quantities and values are truncated from the number
  // the database holds rather than from that number brought to an amount's
  // four places (which may round it up first).
  bool truncaNumeroGravado = false;
  std::string verProc;

  static Variante NFe(bool versao400, std::string verProc);
  static Variante NFCe(bool versao400, std::string verProc, bool alteraNota);
};

struct Resultado {
  bool ok = false;
  // Regime normal without ICMS/FCP rate rows for the state pair.
  bool semAliquotaIcms = false;
  // "Não foi possível preparar a nota para o envio.\r" + the reason.
  std::string erro;
  // Columns of the note row the mapping changed, with their new values.
  std::map<std::string, platform::db::Value> alteracoes;
  // Messages for the note's log (a substituted cNF).
  std::vector<std::string> avisos;
};

inline constexpr const char* kPreparacaoFalhou = "Não foi possível preparar a nota para o envio.\r";
inline constexpr const char* kSemAliquotaIcms =
    "Não é possivel emitir a nota fiscal.\rVerifique se as configurações de ICMS e FCP.";

// Fills `nfe` (a new note of the component) from `dados`. Never throws.
Resultado PreencherNota(TNFe& nfe, const DadosNota& dados, const Variante& variante, ConsultasMapeamento& consultas);

// Readers of record values, as the mapping reads them.
std::string Texto(const Registro& r, const std::string& coluna);
Currency Valor(const Registro& r, const std::string& coluna);
// The column as an integer; throws std::invalid_argument for null, empty or
// non-numeric values, naming the column ("O campo X está vazio: ...").
int64_t Inteiro(const Registro& r, const std::string& coluna);
// As Inteiro, but null or empty gives `padrao`.
int64_t InteiroOu(const Registro& r, const std::string& coluna, int64_t padrao);
// The column as the database holds it: a floating column's own value, any
// other read as Valor; null gives 0.
double Numero(const Registro& r, const std::string& coluna);
platform::TDateTime Data(const Registro& r, const std::string& coluna);

}  // namespace nfe::mapeamento
