#include "shared/dashboard/acesso_dashboard.h"

#include <charconv>
#include <exception>

#include "platform/db/transaction.h"

namespace shared::dashboard {
namespace {

constexpr char kSemConexao[] =
    "Para acessar os dados de acesso à Dashboard é necessário estar conectado ao banco de dados.";

constexpr SecaoAcesso kSecaoDashboard{
    "SERVER-RESTCONFIG",
    "Não foi possível buscar as configurações de acesso à Dashboard, verifique a tabela generica_blob.",
    "Não foi possível salvar as configurações de conexão com a Dashboard."};
constexpr SecaoAcesso kSecaoVarejon{"SERVER-RESTCONFIG-VAREJON",
                                    "Não foi possível buscar as configurações de acesso, verifique a tabela "
                                    "generica_blob.",
                                    "Não foi possível salvar as configurações de conexão."};

constexpr char kGerador[] = "GEN_GENERICABLOB40_0";

constexpr char kSelect[] =
    "SELECT CAST( GEBL_BLOB1 AS VARCHAR(5000)) GEBL_BLOB1 FROM GENERICA_BLOB WHERE    GEBL_GENE_TGEN_ID = 40 AND "
    "GEBL_GENE_EMPR_ID = 0 AND GEBL_GENE_ID = 1";

constexpr char kUpdateOrInsert[] =
    "update or insert into GENERICA_BLOB (GEBL_ID, GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID, GEBL_BLOB1,\r\n"
    "GEBL_DTA_CADASTRO, GEBL_USER_ID)\r\n"
    "values ( (SELECT GEN_ID(GEN_GENERICABLOB40_0,1) FROM RDB$DATABASE), 0, 40, 1, :BLOB, (SELECT CURRENT_TIMESTAMP "
    "FROM RDB$DATABASE),\r\n"
    "0)\r\n"
    "matching (GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID)";

// The stored text is read back through the helper's row texts, which end
// every field with ";", and is cut at the cast's length: a value holding
// ";" or a line break would corrupt the text it is stored in.
void ChecarValor(const char* chave, const std::string& valor) {
  if (valor.find_first_of(";\r\n") != std::string::npos) {
    throw std::invalid_argument(std::string("O valor de ") + chave + " não pode conter \";\" nem quebras de linha.");
  }
}

// Characters, not bytes: the cast counts characters of the stored text.
size_t ContarCaracteres(std::string_view texto) {
  size_t n = 0;
  for (unsigned char c : texto) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

AcessoServicoRest::AcessoServicoRest(TFuncoes* funcoes, SecaoAcesso secao) : funcoes_(funcoes), secao_(secao) {
  if (funcoes_ == nullptr || funcoes_->Conexao() == nullptr || !funcoes_->Conexao()->IsOpen()) {
    throw EAcessoDashboard(kSemConexao);
  }
}

std::optional<std::string> AcessoServicoRest::LerTexto(TFuncoes& funcoes, const SecaoAcesso& secao) {
  std::vector<std::string> linhas;
  std::string erro;
  if (!funcoes.SelectSQL(kSelect, linhas, erro, ";")) throw EAcessoDashboard(secao.erroCarregar);
  if (linhas.empty()) return std::nullopt;
  // The row is the single field followed by its separator; the text itself
  // is taken whole.
  std::string texto = linhas.front();
  if (!texto.empty() && texto.back() == ';') texto.pop_back();
  if (texto.empty()) return std::nullopt;
  return texto;
}

void AcessoServicoRest::Carregar() {
  ini_ = platform::IniFile();
  const std::optional<std::string> texto = LerTexto(*funcoes_, secao_);
  if (!texto) throw EAcessoDashboard(secao_.erroCarregar);
  ini_ = platform::IniFile::FromText(*texto);
  token_ = ini_.ReadString(secao_.secao, "TOKEN");
  server_ = ini_.ReadString(secao_.secao, "SERVER");
  timeout_ = ini_.ReadInteger(secao_.secao, "TIMEOUT", 0);
}

void AcessoServicoRest::Gravar() {
  // A fresh installation has no row yet: the first save creates it.
  const std::optional<std::string> atual = LerTexto(*funcoes_, secao_);
  ini_ = atual ? platform::IniFile::FromText(*atual) : platform::IniFile();
  try {
    ChecarValor("TOKEN", token_);
    ChecarValor("SERVER", server_);
    if (!ini_.SectionExists(secao_.secao)) {
      // A new section is written as the editor always wrote them: its keys,
      // then an empty line.
      ini_ = platform::IniFile::FromText(ini_.ToText() + "[" + secao_.secao + "]\r\n\r\n");
    }
    ini_.WriteString(secao_.secao, "TOKEN", token_);
    ini_.WriteString(secao_.secao, "SERVER", server_);
    ini_.WriteInteger(secao_.secao, "TIMEOUT", timeout_);
    const std::string texto = ini_.ToText();
    if (ContarCaracteres(texto) > kMaxTextoAcesso) {
      throw std::length_error("O texto das configurações passaria de " + std::to_string(kMaxTextoAcesso) +
                              " caracteres.");
    }
    std::vector<std::string> existe;
    std::string erro;
    if (!funcoes_->SelectSQL("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NOME",
                             {{"NOME", std::string(kGerador)}}, existe, erro, ";")) {
      throw std::runtime_error(erro);
    }
    if (existe.empty()) {
      // In a transaction of its own: a generator is usable only once its
      // creation is committed. A new sequence starts at 0.
      platform::db::ExecuteAutoCommit(*funcoes_->Conexao(), std::string("CREATE SEQUENCE ") + kGerador);
    }
    if (!funcoes_->ExecuteSQL(kUpdateOrInsert, {{"BLOB", texto}}, erro)) throw std::runtime_error(erro);
  } catch (const std::exception& e) {
    throw EAcessoDashboard(std::string(secao_.erroGravar) + "\r\r" + e.what());
  }
}

TAcessoDashboard::TAcessoDashboard(TFuncoes* funcoes) : AcessoServicoRest(funcoes, kSecaoDashboard) {}

bool TAcessoDashboard::AtivoDashboard() {
  std::vector<std::string> linhas;
  std::string erro;
  const std::string sql =
      "SELECT CODA_LOJA_ID, COALESCE(CODA_FLG_INT_ATIVA,0) CODA_FLG_INT_ATIVA FROM CONF_DASHBOARD C WHERE "
      "C.CODA_EMPR_ID = " +
      std::to_string(Funcoes().Emp_ID());
  erroConsulta_.clear();
  if (!Funcoes().SelectSQL(sql, linhas, erro, ";")) {
    erroConsulta_ = erro.empty() ? "a consulta não respondeu" : erro;
    return false;
  }
  if (linhas.empty()) return false;
  const std::string loja = TFuncoes::Buscar_Coluna(linhas.front(), 1, ";");
  int32_t valor = 0;
  const auto [fim, falha] = std::from_chars(loja.data(), loja.data() + loja.size(), valor);
  const bool inteiro = !loja.empty() && falha == std::errc() && fim == loja.data() + loja.size();
  empresaAutorizada_ = inteiro && valor != 0 ? valor : -1;
  return TFuncoes::Buscar_Coluna(linhas.front(), 2, ";") == "1";
}

TAcessoServerVarejon::TAcessoServerVarejon(TFuncoes* funcoes) : AcessoServicoRest(funcoes, kSecaoVarejon) {}

}  // namespace shared::dashboard
