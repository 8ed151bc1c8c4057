// The note rebuilt from the database when its stored XML cannot be unpacked:
// the note row, its items and payments, the company's CONF_NFE row and the
// order's payments fill a fresh document through the shared note mapping,
// which is then signed and validated.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/core/ascii_text.h"
#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/mapeamento/mapeamento_nota.h"
#include "nfe_component/mapeamento/rotinas_fiscais.h"
#include "shared/funcoes/funcoes.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "transmitter/workers/nfce/envia_nfce.h"

namespace transmitter {

namespace {

using Registro = std::map<std::string, platform::db::Value>;

std::vector<Registro> Consultar(platform::db::Connection& conexao, std::string_view sql,
                                const platform::db::Params& params) {
  platform::db::Transaction t(conexao);
  platform::db::Statement s(t, sql);
  for (const auto& [nome, valor] : params) s.Set(nome, valor);
  s.Execute();
  std::vector<Registro> linhas;
  while (s.Fetch()) {
    Registro r;
    for (int i = 0; i < s.ColumnCount(); ++i) r[s.ColumnName(i)] = s.Get(i);
    linhas.push_back(std::move(r));
  }
  t.Commit();
  return linhas;
}

const platform::db::Value& Campo(const Registro& r, const std::string& nome) {
  static const platform::db::Value kNulo;
  const auto it = r.find(nome);
  return it == r.end() ? kNulo : it->second;
}

std::string Txt(const Registro& r, const std::string& nome) {
  const auto& v = Campo(r, nome);
  if (v.IsNull()) return {};
  switch (v.GetKind()) {
    case platform::db::Value::Kind::kText:
      return v.AsText();
    case platform::db::Value::Kind::kInteger:
      return std::to_string(v.AsInteger());
    case platform::db::Value::Kind::kDecimal:
      return v.AsDecimal().ToString();
    default:
      return {};
  }
}

double Num(const Registro& r, const std::string& nome) {
  const auto& v = Campo(r, nome);
  if (v.IsNull()) return 0;
  switch (v.GetKind()) {
    case platform::db::Value::Kind::kInteger:
      return static_cast<double>(v.AsInteger());
    case platform::db::Value::Kind::kDecimal:
      return v.AsDecimal().ToDouble();
    case platform::db::Value::Kind::kDouble:
      return v.AsDouble();
    case platform::db::Value::Kind::kText:
      try {
        return std::stod(v.AsText());
      } catch (const std::exception&) {
        return 0;
      }
    default:
      return 0;
  }
}

int Int(const Registro& r, const std::string& nome) { return static_cast<int>(std::llround(Num(r, nome))); }

}  // namespace

double TEnviaNFCE::Truncar(int decimais, double valor) {
  return nfe::mapeamento::TruncarNumero(valor, decimais).ToDouble();
}

void TEnviaNFCE::GerarNotaDoBanco(int32_t id, int32_t empresa, std::string& erro) {
  erro.clear();
  AtualizaConfigFiscal(empresa);
  // A note the rows cannot fill goes nowhere: a half-filled note would only
  // be refused (or, worse, accepted as half a sale). The send pass logs the
  // reason and the note stays queued for the rows to be mended.
  if (!PreencherNFe(id, empresa, erro)) {
    throw std::runtime_error("Não foi possível gerar a nota a partir do banco de dados: " + erro);
  }
  try {
    componente_->NotasFiscais().Assinar();
    componente_->NotasFiscais().Validar();
  } catch (const std::exception& e) {
    erro = std::string("NFe gerada e não validada") + kCrLf + e.what();
    GravarLogNfce(erro);
  }
}

namespace {

// The worker's lookups for the shared mapping, on its connection.
class ConsultasNfce : public nfe::mapeamento::ConsultasMapeamento {
 public:
  ConsultasNfce(platform::db::Connection& conexao, int32_t empresa) : conexao_(conexao), empresa_(empresa) {}

  // The rebuild does not stop for missing ICMS rates.
  bool IcmsUf(const std::string&, const std::string&) override { return true; }
  // Only the note's company's register says whether a code is its own:
  // another company may use the same digits for something else.
  bool CodigoBarrasInterno(const std::string& codigo) override {
    const auto linhas =
        Consultar(conexao_,
                  "SELECT FIRST 1 INTERNO FROM (\n"
                  "  SELECT COALESCE(B.PRBA_COD_BARRA_INTERNO, '0') INTERNO FROM PRODUTO_BAR B\n"
                  "  WHERE B.PRBA_COD_BARRA = :CODIGO AND B.PRBA_PROD_EMPR_ID = :EMPR\n"
                  "    AND NOT EXISTS (SELECT 1 FROM PRODUTO_GRADE G\n"
                  "    WHERE G.PROG_PROD_ID = B.PRBA_PROD_ID AND G.PROG_PROD_EMPR_ID = B.PRBA_PROD_EMPR_ID)\n"
                  "  UNION ALL\n"
                  "  SELECT COALESCE(C.PRCB_COD_BARRA_INTERNO, '0') FROM PRODUTO_CODBARRA_GRADE C\n"
                  "  WHERE C.PRCB_COD_BARRA = :CODIGO2 AND C.PRCB_PROG_PROD_EMPR_ID = :EMPR2)",
                  {{"CODIGO", codigo}, {"EMPR", empresa_}, {"CODIGO2", codigo}, {"EMPR2", empresa_}});
    return !linhas.empty() && platform::TrimSpaceCopy(Txt(linhas[0], "INTERNO")) == "1";
  }
  nfe::Currency ReducaoBaseCalculo(int64_t produto, int64_t empresa) override {
    const auto linhas = Consultar(conexao_,
                                  "SELECT PROD_DESC_BASEICMS FROM PRODUTOS WHERE PROD_ID = :PRODUTO AND "
                                  "PROD_EMPR_ID = :EMPR",
                                  {{"PRODUTO", produto}, {"EMPR", empresa}});
    return linhas.empty() ? nfe::Currency() : nfe::mapeamento::Valor(linhas[0], "PROD_DESC_BASEICMS");
  }
  std::optional<std::string> AliquotaNcm(const std::string& ncm) override {
    const auto linhas = Consultar(conexao_,
                                  "SELECT GENE_PAR3 FROM GENERICA WHERE GENE_TGEN_ID = 534 AND GENE_EMPR_ID = :EMPR\n"
                                  "AND GENE_PAR1 = :NCM",
                                  {{"EMPR", empresa_}, {"NCM", ncm}});
    if (linhas.empty()) return std::nullopt;
    return Txt(linhas[0], "GENE_PAR3");
  }
  platform::TDateTime DataServidor(bool comHora) override { return shared::TFuncoes::DataServidor(conexao_, comHora); }

 private:
  platform::db::Connection& conexao_;
  int32_t empresa_;
};

}  // namespace

bool TEnviaNFCE::PreencherNFe(int32_t id, int32_t empresa, std::string& erro) {
  try {
    nfe::mapeamento::DadosNota dados;
    const auto notas = Consultar(conexao_, "SELECT * FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
                                 {{"ID", id}, {"EMPR", empresa}});
    if (notas.empty()) throw std::runtime_error("Nota fiscal não encontrada!");
    dados.nota = notas[0];
    // The destination's codes are numbers, an empty one zero: a consumer
    // named only by a CPF has no address, and is no reason to stop.
    for (const char* coluna : {"NTFI_DEST_MUNICIPIO_CODIGO", "NTFI_DEST_PAIS_CODIGO"}) {
      if (dados.nota[coluna].IsNull()) dados.nota[coluna] = platform::db::Value(0);
    }
    const auto confs = Consultar(conexao_,
                                 "SELECT C.*, CID.GENE_DESCR CIDADE, CID.GENE_NUMBER1 CIDADE_CODIGO, UF.GENE_PAR1 UF,\n"
                                 "  UF.GENE_NUMBER1 UF_CODIGO, PAIS.GENE_DESCR PAIS, PAIS.GENE_NUMBER1 PAIS_CODIGO\n"
                                 "FROM CONF_NFE C\n"
                                 "LEFT JOIN GENERICA CID ON (CID.GENE_EMPR_ID = C.CNFE_GENE_EMPR_ID_CIDADE\n"
                                 "  AND CID.GENE_TGEN_ID = C.CNFE_GENE_TGEN_ID_CIDADE AND CID.GENE_ID = C.CNFE_GENE_ID_CIDADE)\n"
                                 "LEFT JOIN GENERICA UF ON (UF.GENE_EMPR_ID = CID.GENE_GENE_EMPR_ID_PROP\n"
                                 "  AND UF.GENE_TGEN_ID = CID.GENE_GENE_TGEN_ID_PROP AND UF.GENE_ID = CID.GENE_GENE_ID_PROP)\n"
                                 "LEFT JOIN GENERICA PAIS ON (PAIS.GENE_EMPR_ID = UF.GENE_GENE_EMPR_ID_PROP\n"
                                 "  AND PAIS.GENE_TGEN_ID = UF.GENE_GENE_TGEN_ID_PROP AND PAIS.GENE_ID = UF.GENE_GENE_ID_PROP)\n"
                                 "WHERE CNFE_EMPR_ID = :EMPR",
                                 {{"EMPR", empresa}});
    if (!confs.empty()) dados.conf = confs[0];
    const auto destino = Consultar(conexao_,
                                   "SELECT COALESCE(NOTAS.NTFI_DEST_TP_IE, 9) CLIE_TP_IE, NTFI_DEST_OPERACAO OPFT_DESTINO,\n"
                                   "  CASE CHAR_LENGTH(NOTAS.NTFI_DEST_CNPJ) WHEN 20 THEN 'F' WHEN 14 THEN 'J' END CLIE_TIPO_PESSOA\n"
                                   "FROM NOTAS_FISCAIS NOTAS WHERE NTFI_EMPR_ID = :NTFI_EMPR_ID AND NTFI_ID = :NTFI_ID",
                                   {{"NTFI_ID", id}, {"NTFI_EMPR_ID", empresa}});
    if (!destino.empty()) dados.destinatario = destino[0];
    dados.parcelas = Consultar(conexao_,
                               "SELECT NFAC_ID, NFAC_NTFI_ID, NFAC_NTFI_EMPR_ID, NFAC_NUMERO, NFAC_DTA_VCTO, NFAC_VALOR\n"
                               "FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID = :ID AND NFAC_NTFI_EMPR_ID = :EMPR\n"
                               "ORDER BY NFAC_ID",
                               {{"ID", id}, {"EMPR", empresa}});
    if (Int(dados.nota, "NTFI_ORIGEM_NOTA") == 0) {
      // The order's keys as the note holds them: a note that names no order
      // company names no order, and a null never matches company 0's order
      // of the same number.
      dados.acertosPedido = Consultar(conexao_,
                                      "SELECT ACPF_VALOR_DOC, ACPF_GENE_ID_TIPO_PGTO, ACPF_DTA_VCTO FROM ACERTOS_PEDIDO_FAT\n"
                                      "WHERE ACPF_PDFT_ID = :PDFT_ID AND ACPF_PDFT_EMPR_ID = :EMPR_ID ORDER BY ACPF_ID",
                                      {{"PDFT_ID", Campo(dados.nota, "NTFI_PEDIDO")},
                                       {"EMPR_ID", Campo(dados.nota, "NTFI_PEDIDO_EMPRESA")}});
    }
    // The quantities and values the items are truncated from come as the
    // database holds them (a shop database keeps them as binary floating
    // numbers), not as their declared four places would round them: the
    // later columns of the same name take the place of the earlier ones.
    dados.itens = Consultar(conexao_,
                            "SELECT I.*, CAST(I.NTIT_QTDE AS DOUBLE PRECISION) NTIT_QTDE,\n"
                            "  CAST(I.NTIT_VALOR_UNITARIO AS DOUBLE PRECISION) NTIT_VALOR_UNITARIO,\n"
                            "  CAST(I.NTIT_VALOR_TOTAL AS DOUBLE PRECISION) NTIT_VALOR_TOTAL\n"
                            "FROM NOTAS_FISCAIS_ITENS I\n"
                            "WHERE I.NTIT_NTFI_ID = :NTFI_ID\n"
                            "  AND I.NTIT_NTFI_EMPR_ID = :NTFI_EMPR_ID ORDER BY I.NTIT_ID",
                            {{"NTFI_ID", id}, {"NTFI_EMPR_ID", empresa}});
    // The rebuilt note is always sent in the normal emission form.
    dados.formaEmissao = nfe::teNormal;

    auto variante = nfe::mapeamento::Variante::NFCe(
        versao400_, platform::GetFileVersionStr(platform::ExecutavelAtual()), false);
    variante.exigeEdicao = false;
    variante.checaAliquotaIcms = false;
    variante.destinatarioSoComDocumento = true;
    variante.aliquotaQualquerSeparador = true;
    variante.cNFDoNumero = true;
    variante.volumesArredondados = false;
    variante.truncaNumeroGravado = true;

    nfe::TNotasFiscais& lista = componente_->NotasFiscais();
    lista.Clear();
    nfe::TNFe& nfe = lista.Add().NFe();
    ConsultasNfce consultas(conexao_, empresa);
    const auto resultado = nfe::mapeamento::PreencherNota(nfe, dados, variante, consultas);
    for (const auto& aviso : resultado.avisos) GravarLogNfce(aviso);
    if (!resultado.ok) throw std::runtime_error(resultado.erro);
    // The nature of the operation is the note's own (its CFOP and nature);
    // one that states neither is not sent under a nature made up here (a
    // return is no sale).
    if (platform::TrimSpaceCopy(Txt(dados.nota, "NTFI_CFOP")).empty() && platform::TrimSpaceCopy(Txt(dados.nota, "NTFI_NATUREZA")).empty()) {
      throw std::runtime_error(
          "a nota não tem natureza da operação: o CFOP e a natureza (NTFI_CFOP, NTFI_NATUREZA) estão vazios; "
          "informe-os na nota no módulo de notas fiscais.");
    }
    return true;
  } catch (const std::exception& e) {
    erro = e.what();
    GravarLogNfce("#PreencherNFe# - " + erro);
    return false;
  }
}

}  // namespace transmitter
