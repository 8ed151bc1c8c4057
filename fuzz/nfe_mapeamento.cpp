// The note mapping over column texts as a shop's database may hold them: the
// input's lines fill the note's, an item's and an installment's text columns
// and the NCM rate text; the mapping must fill or refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nfe_component/mapeamento/mapeamento_nota.h"
#include "nfe_component/mapeamento/rotinas_fiscais.h"

namespace {

// Stands in for the look-ups the mapping makes, with no database behind it. Each answer depends
// only on the arguments or the constructor's text, so a crashing input fails the same way when
// replayed.
class Consultas : public nfe::mapeamento::ConsultasMapeamento {
 public:
  explicit Consultas(std::string aliquota) : aliquota_(std::move(aliquota)) {}
  bool IcmsUf(const std::string&, const std::string& destino) override { return !destino.empty(); }
  // Length parity lets the input reach both answers: "789" is not internal, "7891" is.
  bool CodigoBarrasInterno(const std::string& codigo) override { return codigo.size() % 2 == 0; }
  nfe::Currency ReducaoBaseCalculo(int64_t produto, int64_t) override { return nfe::Currency::FromRaw(produto); }
  // Never nullopt: an empty line arrives as an empty rate text, not as a missing one.
  std::optional<std::string> AliquotaNcm(const std::string&) override { return aliquota_; }
  platform::TDateTime DataServidor(bool) override { return 46000.5; }

 private:
  std::string aliquota_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Starting with one empty line keeps back() valid when the input is empty or does not begin with
  // a newline.
  std::vector<std::string> linhas(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      linhas.emplace_back();
    } else {
      linhas.back().push_back(static_cast<char>(data[i]));
    }
  }
  // Makes every linhas[n++] below valid: short input is padded with empty texts and extra lines
  // are dropped. The reads use indexes 0 to 22, so adding more than one column means raising this
  // size.
  linhas.resize(24);
  nfe::mapeamento::DadosNota dados;
  const char* const colunasNota[] = {"NTFI_DEST_MUNICIPIO_CODIGO", "NTFI_DEST_PAIS_CODIGO", "NTFI_CFOP",
                                     "NTFI_TIPO_NOTA",             "NTFI_ORIGEM_NOTA",      "NTFI_DEST_CNPJ",
                                     "NTFI_INFORMACAO_COMPL",      "NTFI_INFORMACAO_FISCAL", "NTFI_PRODUTOR_UF",
                                     "NTFI_PRODUTOR_UF_CODIGO",    "NTFI_MODALIDADE_FRETE", "NTFI_TRAN_QUANTIDADE"};
  size_t n = 0;
  for (const char* coluna : colunasNota) dados.nota[coluna] = linhas[n++];
  // Fixed, so it takes no input line and does not shift the later ones.
  dados.nota["NTFI_DEST_UF"] = "RJ";
  dados.destinatario["CLIE_TP_IE"] = linhas[n++];
  dados.destinatario["OPFT_DESTINO"] = linhas[n++];
  dados.conf["CNFE_REGIME_TRIBUTARIO"] = linhas[n++];
  nfe::mapeamento::Registro item;
  for (const char* coluna : {"NTIT_PROD_COD_BARRAS", "NTIT_PROD_CEST", "NTIT_PROD_CST_ICMS", "NTIT_PROD_CODIGO",
                             "NTIT_QTDE", "NTIT_PROD_ORIGEM"}) {
    item[coluna] = linhas[n++];
  }
  dados.itens.push_back(item);
  dados.parcelas.push_back({{"NFAC_VALOR", linhas[n++]}, {"NFAC_NUMERO", std::string("1")}});
  const std::string aliquota = linhas[n++];
  // Both variants map the same data, each into a fresh note so nothing carries over. Nothing is
  // caught here, so an exception leaving the mapping counts as a crash.
  for (bool nfce : {false, true}) {
    nfe::TNFe nfe;
    Consultas consultas(aliquota);
    const auto variante =
        nfce ? nfe::mapeamento::Variante::NFCe(true, "fuzz", false) : nfe::mapeamento::Variante::NFe(true, "fuzz");
    (void)nfe::mapeamento::PreencherNota(nfe, dados, variante, consultas);
  }
  (void)nfe::mapeamento::LerAliquota(aliquota, ',');
  (void)nfe::mapeamento::RemoveMascaras(aliquota);
  (void)nfe::mapeamento::ValidarCodBarras(aliquota);
  (void)nfe::mapeamento::GetNfeReferencia(aliquota);
  return 0;
}
