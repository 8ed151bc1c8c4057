/*
 * Checks the emitter's tax numbers and moves emitter data between row 0 of the in-memory CONF_NFE
 * dataset and the EMPRESA and GENERICA tables. The methods that fill the row gather the database
 * answer inside an EmTransacao callback and edit the dataset after it returns, so a query that
 * throws leaves the row as it was. A city is a three-part key (company, type, id) into GENERICA,
 * and the row its parent columns point to supplies the state. CopiarParaEmpresa runs the other way
 * and writes straight to the database.
 */
#include "packages/configuracoes/emitente_nfe.h"

#include <charconv>

#include "packages/common/funcoes.h"
#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

// `retirar` is a set of characters, not a substring: "11.222.333/0001-81" with ".-/" gives
// "11222333000181". Spaces stay unless listed.
std::string Sem(std::string_view texto, std::string_view retirar) {
  std::string out;
  for (char c : texto) {
    if (retirar.find(c) == std::string_view::npos) out += c;
  }
  return out;
}

}  // namespace

std::optional<RecusaEmitente> ValidaEmitente(const db::DataSet& confNfe, size_t linha) {
  constexpr char kOnde[] = " na aba 8.NF-e, página Emitente.";
  // Reducing to digits first lets masked and plain numbers pass alike; a value with no digits at
  // all counts as empty.
  const std::string documento = platform::OnlyDigits(platform::db::FormatValue(confNfe.Get(linha, "CNFE_CNPJ")));
  if (!documento.empty() && !TFuncoes::ValidaCPF_CNPJ(documento)) {
    return RecusaEmitente{"CPF/CNPJ do emitente inválido: " + documento +
                              "\rOs dígitos verificadores não conferem. Corrija o campo CPF/CNPJ" + kOnde,
                          "edtCnpjEmitente"};
  }
  // Reached only when the CPF/CNPJ passed, so one call reports one field at a time.
  const db::Value& cep = confNfe.Get(linha, "CNFE_CEP");
  // Null has to be told apart before the padding below, which would turn "no CEP" into "00000000"
  // and refuse it.
  if (!cep.IsNull()) {
    // Padding restores the leading zeros an integer loses: 1000000 becomes "01000000" and passes,
    // 12 becomes "00000012" and is refused. With both sides at eight digits, comparing text orders
    // them as numbers.
    std::string digitos = platform::OnlyDigits(platform::db::FormatValue(cep));
    while (digitos.size() < 8) digitos.insert(digitos.begin(), '0');
    // 01000-000 is the lowest CEP in use; anything longer than 8 digits is none.
    if (digitos.size() > 8 || digitos < "01000000") {
      // The hyphen suits exactly eight digits, as in "00999-999"; a longer number is shown as it
      // stands.
      const std::string mostrado = digitos.size() > 8 ? digitos : digitos.substr(0, 5) + "-" + digitos.substr(5);
      return RecusaEmitente{"CEP do emitente inválido: " + mostrado +
                                "\rO CEP deve estar entre 01000-000 e 99999-999. Corrija o campo CEP" + kOnde,
                            "edtCep"};
    }
  }
  return std::nullopt;
}

bool EmitenteNfe::CopiarDeEmpresa() {
  db::DataSet& nfe = dm_.cdsConfNfe;
  if (dm_.cdsConf_Sistema.RowCount() == 0 || !nfe.IsOpen()) return false;
  const db::Value empresa = dm_.cdsConf_Sistema.Get(0, "CSIS_EMPR_ID");
  // The inner joins make the city, its parent row and a USUARIO_EMPR link mandatory: a company
  // lacking one of them yields no row and the method returns false. DISTINCT folds the repeats
  // that several linked users would cause.
  const char* const sql =
      "SELECT DISTINCT EP.EMPR_RAZAO_SOCIAL, EP.EMPR_NOME_FANTASIA, EP.EMPR_CNPJ, EP.EMPR_IE, EP.EMPR_ENDERECO,\r\n"
      "       EP.EMPR_BAIRRO, EP.EMPR_GENE_EMPR_ID_CIDADE, EP.EMPR_GENE_TGEN_ID_CIDADE, EP.EMPR_GENE_ID_CIDADE,\r\n"
      "       CD.GENE_DESCR, UF.GENE_PAR1, EP.EMPR_CEP, EP.EMPR_TELEFONE, EP.EMPR_FAX, EP.EMPR_EMAIL\r\n"
      "FROM EMPRESA EP\r\n"
      "INNER JOIN GENERICA CD ON (CD.GENE_EMPR_ID = EP.EMPR_GENE_EMPR_ID_CIDADE\r\n"
      "   AND CD.GENE_TGEN_ID = EP.EMPR_GENE_TGEN_ID_CIDADE AND CD.GENE_ID = EP.EMPR_GENE_ID_CIDADE)\r\n"
      "INNER JOIN GENERICA UF ON (UF.GENE_EMPR_ID = CD.GENE_GENE_EMPR_ID_PROP\r\n"
      "   AND UF.GENE_TGEN_ID = CD.GENE_GENE_TGEN_ID_PROP AND UF.GENE_ID = CD.GENE_GENE_ID_PROP)\r\n"
      "INNER JOIN USUARIO_EMPR UE ON (EP.EMPR_ID = UE.USEP_EMPR_ID)\r\n"
      "WHERE EP.EMPR_ID = :EMPR_ID";
  dm_.Registra(sql);
  std::vector<db::Value> linha;
  dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Set("EMPR_ID", empresa);
    s.Execute();
    if (!s.Fetch()) return;
    // The positions follow the SELECT list, and the indexes 0 to 14 below depend on it; a column
    // added or moved in the query must be moved here too.
    for (int i = 0; i < 15; ++i) linha.push_back(s.Get(i));
  });
  if (linha.empty()) return false;
  const size_t row = nfe.Edit(0);
  nfe.Set(row, "CNFE_RAZAO_SOCIAL", linha[0]);
  nfe.Set(row, "CNFE_NOME_FANTASIA", linha[1]);
  nfe.Set(row, "CNFE_CNPJ", Sem(platform::db::FormatValue(linha[2]), ".-/"));
  nfe.Set(row, "CNFE_IE", Sem(platform::db::FormatValue(linha[3]), ".-/"));
  nfe.Set(row, "CNFE_ENDERECO", linha[4]);
  nfe.Set(row, "CNFE_BAIRRO", linha[5]);
  // The query selects no house number or complement, so both columns are reset rather than left
  // over from the previous address.
  nfe.Set(row, "CNFE_ENDERECO_NRO", "0");
  nfe.Set(row, "CNFE_ENDERECO_COMPL", db::Value());
  nfe.Set(row, "CNFE_GENE_EMPR_ID_CIDADE", linha[6]);
  nfe.Set(row, "CNFE_GENE_TGEN_ID_CIDADE", linha[7]);
  nfe.Set(row, "CNFE_GENE_ID_CIDADE", linha[8]);
  nfe.Set(row, "CIDADE", platform::ToUpper(platform::db::FormatValue(linha[9])));
  nfe.Set(row, "UF", linha[10]);
  // Sem keeps spaces, so the outer ones are trimmed separately.
  nfe.Set(row, "CNFE_CEP", std::string(platform::TrimSpace(Sem(platform::db::FormatValue(linha[11]), ".-/"))));
  nfe.Set(row, "CNFE_TELEFONE", Sem(platform::db::FormatValue(linha[12]), "()-"));
  nfe.Set(row, "CNFE_FAX", Sem(platform::db::FormatValue(linha[13]), "()-"));
  nfe.Set(row, "CNFE_EMAIL", linha[14]);
  return true;
}

// Builds one UPDATE with a clause and a named parameter for each filled value. The column names
// come from the table below and the typed texts travel as parameters, so a quote in a company name
// cannot alter the statement.
std::string EmitenteNfe::CopiarParaEmpresa(const DadosEmitente& d) {
  TFuncoes& f = dm_.Funcoes();
  std::string sql = "update EMPRESA set ";
  db::Params params;
  // Holds pointers into `d`, which outlives the loop, so no text is copied here.
  const std::pair<const char*, const std::string*> campos[] = {
      {"EMPR_NOME_FANTASIA", &d.nomeFantasia}, {"EMPR_RAZAO_SOCIAL", &d.razaoSocial}, {"EMPR_CNPJ", &d.cnpj},
      {"EMPR_IE", &d.ie},       {"EMPR_ENDERECO", &d.endereco},     {"EMPR_BAIRRO", &d.bairro},
      {"EMPR_CIDADE", &d.cidade}, {"EMPR_UF", &d.uf},               {"EMPR_CEP", &d.cep},
      {"EMPR_TELEFONE", &d.telefone}, {"EMPR_FAX", &d.fax},         {"EMPR_EMAIL", &d.email}};
  for (const auto& [coluna, valor] : campos) {
    // An empty text leaves the register's value alone; this copy cannot blank a column.
    if (valor->empty()) continue;
    // The trailing comma is valid because the date and user clauses are appended afterwards in
    // every case.
    sql += std::string("     ") + coluna + " = :" + coluna + ",";
    params.push_back({coluna, *valor});
  }
  const std::string codigo(platform::TrimSpace(d.codigoCidade));
  if (!codigo.empty()) {
    int64_t id = 0;
    const auto [fim, erro] = std::from_chars(codigo.data(), codigo.data() + codigo.size(), id);
    // Both tests are needed: "1 OR 1=1" reads as 1 without an error but stops before the end.
    // Returning here means the other fields are not written either.
    if (erro != std::errc() || fim != codigo.data() + codigo.size()) {
      return "Não foi possível alterar as informações da empresa!\r\r'" + codigo + "' is not a valid integer value";
    }
    sql += "     EMPR_GENE_EMPR_ID_CIDADE = 0,     EMPR_GENE_TGEN_ID_CIDADE = 501,     EMPR_GENE_ID_CIDADE = :CIDADE,";
    params.push_back({"CIDADE", id});
  }
  // These two columns are set unconditionally, so the SET list is never empty even when the shown
  // values are.
  sql += "     EMPR_DTA_CADASTRO = (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE),     EMPR_USER_ID = :USUARIO"
         " where (EMPR_ID = :EMPRESA)";
  params.push_back({"USUARIO", f.Usr_ID()});
  params.push_back({"EMPRESA", f.Emp_ID()});
  dm_.Registra(sql);
  std::string erro;
  if (f.ExecuteSQL(sql, params, erro)) return "As informações da empresa foram alteradas com sucesso!";
  return "Não foi possível alterar as informações da empresa!\r\r" + erro;
}

bool EmitenteNfe::EscolheCidade(std::optional<int64_t> id) {
  db::DataSet& nfe = dm_.cdsConfNfe;
  std::vector<db::Value> cidade;
  if (id) {
    // The left join still finds a city that has no parent row; its UF is then null.
    const char* const sql =
        "SELECT CD.GENE_ID, CD.GENE_DESCR, UF.GENE_PAR1 FROM GENERICA CD\r\n"
        "LEFT JOIN GENERICA UF ON (UF.GENE_EMPR_ID = CD.GENE_GENE_EMPR_ID_PROP\r\n"
        "   AND UF.GENE_TGEN_ID = CD.GENE_GENE_TGEN_ID_PROP AND UF.GENE_ID = CD.GENE_GENE_ID_PROP)\r\n"
        "WHERE CD.GENE_EMPR_ID = 0 AND CD.GENE_TGEN_ID = 501 AND CD.GENE_ID = :ID";
    dm_.Registra(sql);
    dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
      db::Statement s(t, sql);
      s.Set("ID", *id);
      s.Execute();
      if (s.Fetch()) cidade = {s.Get(0), s.Get(1), s.Get(2)};
    });
  }
  const size_t row = nfe.Edit(0);
  // The five columns change together, so an unknown id leaves no old name beside an empty key. Id
  // 3550308 stores 0, 501, 3550308 with its name and UF; a miss stores five nulls.
  nfe.Set(row, "CNFE_GENE_EMPR_ID_CIDADE", cidade.empty() ? db::Value() : db::Value(0));
  nfe.Set(row, "CNFE_GENE_TGEN_ID_CIDADE", cidade.empty() ? db::Value() : db::Value(501));
  nfe.Set(row, "CNFE_GENE_ID_CIDADE", cidade.empty() ? db::Value() : cidade[0]);
  nfe.Set(row, "CIDADE", cidade.empty() ? db::Value() : cidade[1]);
  nfe.Set(row, "UF", cidade.empty() ? db::Value() : cidade[2]);
  return !cidade.empty();
}

std::optional<int64_t> EmitenteNfe::GetGen_IDCidade(std::string_view cMun) {
  const std::string codigo(platform::TrimSpace(cMun));
  int64_t numero = 0;
  const auto [fim, erro] = std::from_chars(codigo.data(), codigo.data() + codigo.size(), numero);
  // The whole text must be a number, so a partly numeric code finds nothing instead of matching on
  // its leading digits.
  if (codigo.empty() || erro != std::errc() || fim != codigo.data() + codigo.size()) return std::nullopt;
  std::optional<int64_t> id;
  dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
    // Searches by GENE_NUMBER1 and returns GENE_ID, the value EscolheCidade expects.
    db::Statement s(t,
                    "SELECT GENE_ID FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 501 "
                    "AND GENE_NUMBER1 = :CMUN");
    s.Set("CMUN", numero);
    s.Execute();
    if (s.Fetch() && !s.Get(0).IsNull()) id = s.Get(0).AsInteger();
  });
  return id;
}

bool EmitenteNfe::MudaFormaEmissao(bool nfce, const std::string& valor) {
  db::DataSet& nfe = dm_.cdsConfNfe;
  const bool normal = valor == "1";
  // Without a row there is nothing to stamp, yet the caller still learns whether to enable the
  // group.
  if (!nfe.IsOpen() || nfe.RowCount() == 0) return !normal;
  const char* motivo = nfce ? "CNFE_NFCE_MOTIVO_CONTI" : "CNFE_MOTIVO_CONTINGENCIA";
  const char* inicio = nfce ? "CNFE_NFCE_DATA_INICIO_CONTI" : "CNFE_DATA_INICIO_CONTINGENCIA";
  const size_t row = nfe.Edit(0);
  if (normal) {
    nfe.Set(row, motivo, db::Value());
    nfe.Set(row, inicio, db::Value());
    return false;
  }
  // Compared as text, so a blank reason counts as missing.
  const bool semMotivo = platform::db::FormatValue(nfe.Get(row, motivo)).empty();
  // NF-e stamps an empty start; NFC-e stamps start and reason when it has no reason.
  if (nfce ? semMotivo : nfe.Get(row, inicio).IsNull()) {
    // On the NF-e side a start already present is kept, so moving between two contingency forms
    // does not restart the period.
    nfe.Set(row, inicio,
            db::Timestamp{shared::TFuncoes::DataServidor(*dm_.Funcoes().Conexao(), true)});
    if (nfce) nfe.Set(row, motivo, "ESTABELECIMENTO SEM INTERNET");
  }
  return true;
}

}  // namespace packages::configuracoes
