#include "shared/xmlzip/nota_xml_store.h"

#include <memory>
#include <vector>
#include <optional>
#include <system_error>

#include "platform/core/ascii_text.h"
#include "platform/core/link_free_remove.h"
#include "platform/core/plain_name.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/xmlzip/entrada_nomeada.h"
#include "shared/xmlzip/xml_zip.h"

namespace shared {
namespace {

namespace fs = std::filesystem;
namespace db = platform::db;

constexpr size_t kChaveLength = 44;

std::string Digits(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c >= '0' && c <= '9') out.push_back(c);
  }
  return out;
}

// The note's file name comes from the database and the key from the XML: both
// become paths here, so only plain names inside the temporary folder pass.
void CheckPlainName(const std::string& name) {
  if (!platform::IsPlainFileName(name)) {
    throw XmlZipError("Nome de arquivo XML inválido: \"" + name + "\"");
  }
}

// The access key of the first Id="NFe..." attribute, or empty.
std::string ChaveDoXml(std::string_view xml) {
  static constexpr std::string_view kMarca = "Id=\"NFe";
  const auto start = xml.find(kMarca);
  if (start == std::string_view::npos) return {};
  const auto from = start + kMarca.size();
  const auto end = xml.find('"', from);
  if (end == std::string_view::npos) return {};
  return std::string(xml.substr(from, end - from));
}

// Removes the file on every way out of a scope.
struct RemoveOnExit {
  fs::path path;
  ~RemoveOnExit() { NotaXmlStore::LimpaArquivo(path); }
};

}  // namespace

NotaXmlStore::NotaXmlStore(TFuncoes& funcoes, fs::path pastaTemp, Log log, XmlZipLimits limites)
    : funcoes_(funcoes), pastaTemp_(std::move(pastaTemp)), log_(std::move(log)), limites_(limites) {}

std::string NotaXmlStore::NomeCancelamento(std::string_view arquivo) {
  const size_t keep = arquivo.size() >= 4 ? arquivo.size() - 4 : 0;
  return std::string(arquivo.substr(0, keep)) + "_Cancelamento.xml";
}

void NotaXmlStore::EsquecerConsultas() {
  for (auto& consulta : consultas_) consulta.reset();
}

void NotaXmlStore::LimpaArquivo(const fs::path& arquivo) {
  // Named from its folder's handle: a folder swapped for a link meanwhile
  // never turns the removal elsewhere.
  if (!arquivo.empty()) (void)platform::RemoverArquivoSemLinks(arquivo);
}

fs::path NotaXmlStore::ArquivoNaPasta(std::string_view arquivo) const {
  const std::string nome(platform::TrimControls(arquivo));
  CheckPlainName(nome);
  return pastaTemp_ / nome;
}

bool NotaXmlStore::GravarXMLNota(int32_t notaId, int32_t empId, bool cancelamento, std::string& erro,
                                 TFuncoes& funcoes, const fs::path& container) {
  erro.clear();
  bool gravou = false;
  try {
    const std::string bytes = ReadFileBytes(container);
    const std::string sql = cancelamento
                                ? "UPDATE NOTAS_FISCAIS SET NTFI_XML_CANCELAMENTO=:XML WHERE NTFI_ID=:NOTAID "
                                  "AND NTFI_EMPR_ID=:EMPID"
                                : "UPDATE NOTAS_FISCAIS SET NTFI_XML=:XML WHERE NTFI_ID=:NOTAID AND NTFI_EMPR_ID=:EMPID";
    const db::Params params = {{"XML", db::Binary{bytes}}, {"NOTAID", notaId}, {"EMPID", empId}};
    db::Transaction* transacao = funcoes.Transact();
    if (transacao != nullptr && transacao->IsActive()) {
      gravou = transacao->Execute(sql, params) > 0;
    } else if (funcoes.Conexao() != nullptr && funcoes.Conexao()->IsOpen()) {
      gravou = db::ExecuteAutoCommit(*funcoes.Conexao(), sql, params) > 0;
    } else {
      erro = "Sem conexão com o banco de dados.";
    }
  } catch (const std::exception& e) {
    erro = e.what();
  }
  if (!gravou && erro.empty()) erro = "Nota fiscal não encontrada!";
  return gravou;
}

bool NotaXmlStore::LoadXML(int32_t notaId, int32_t empId, bool cancelamento, std::string_view arquivo) {
  std::string nome(platform::TrimControls(arquivo));
  if (cancelamento) nome = NomeCancelamento(nome);
  const fs::path xml = ArquivoNaPasta(nome);
  fs::path zip = xml;
  zip += ".Zip";
  RemoveOnExit limpaXml{xml};
  RemoveOnExit limpaZip{zip};

  // Only a container packed here from the note's own file is stored: one
  // already lying under that name (an earlier run's, another program's) may
  // hold anything.
  if (!fs::exists(xml)) return false;
  Comprimir(zip, {xml});
  std::string erro;
  if (GravarXMLNota(notaId, empId, cancelamento, erro, funcoes_, zip)) return true;
  // The send pass goes on either way; the log keeps the lost store visible.
  if (log_) log_("#LoadXML# Nota " + std::to_string(notaId) + "/" + std::to_string(empId) + ": " + erro);
  return false;
}

void NotaXmlStore::UnLoadXML(int32_t notaId, int32_t empId, std::string& caminho, bool cancelamento,
                             std::string_view arquivo) {
  std::string nome;
  const std::string texto = LerXML(notaId, empId, cancelamento, arquivo, nome);
  const fs::path xml = pastaTemp_ / nome;
  WriteFileReplacing(xml, texto);
  caminho = xml.string();
}

std::string NotaXmlStore::LerXML(int32_t notaId, int32_t empId, bool cancelamento, std::string_view arquivo,
                                 std::string& nomeArquivo) {
  if (log_) log_("#UnLoadXML#");
  std::string nome(platform::TrimControls(arquivo));
  if (cancelamento) nome = NomeCancelamento(nome);
  const fs::path xml = ArquivoNaPasta(nome);

  std::optional<std::string> blob;
  bool achou = false;
  {
    const std::string sql = std::string("SELECT ") + (cancelamento ? "NTFI_XML_CANCELAMENTO" : "NTFI_XML") +
                            " FROM NOTAS_FISCAIS WHERE NTFI_ID = :NOTAID AND NTFI_EMPR_ID = :EMPID";
    std::optional<db::Transaction> propria;
    db::Transaction* transacao = funcoes_.Transact();
    if (transacao == nullptr || !transacao->IsActive()) {
      if (funcoes_.Conexao() == nullptr) throw XmlZipError("Sem conexão com o banco de dados.");
      propria.emplace(*funcoes_.Conexao(), db::TransactionOptions{.readOnly = true});
      transacao = &*propria;
    }
    std::optional<db::Statement>& preparada = consultas_[cancelamento ? 1 : 0];
    if (!preparada || !preparada->Rebind(*transacao)) {
      preparada.reset();
      preparada.emplace(*transacao, sql);
    }
    db::Statement& consulta = *preparada;
    consulta.Set("NOTAID", notaId);
    consulta.Set("EMPID", empId);
    consulta.Execute();
    if (consulta.Fetch()) {
      achou = true;
      blob = consulta.GetBinary(0);
    }
    consulta.CloseCursor();
    if (propria) propria->Commit();
  }
  if (!achou) throw XmlZipError("Nota fiscal não encontrada!");
  if (!blob || blob->empty()) throw XmlZipError("Nota fiscal sem XML armazenado.");

  // Only the entry the row names leaves the container: other entries of a
  // foreign container are never handed on.
  std::vector<XmlZipEntry> entradas = DescomprimirBytes(*blob, limites_);
  std::string texto = std::move(entradas[EntradaDaNota(entradas, nome)].data);
  entradas.clear();

  const std::string digitos = Digits(xml.stem().string());
  if (cancelamento || (!digitos.empty() && texto.find(digitos) != std::string::npos)) {
    nomeArquivo = xml.filename().string();
    return texto;
  }

  const std::string chave = ChaveDoXml(texto);
  if (chave.size() != kChaveLength || Digits(chave) != chave) {
    throw XmlZipError("XML da nota sem chave de acesso válida (Id=\"NFe...\").");
  }
  Renomear(notaId, empId, texto, chave);
  nomeArquivo = chave + "-nfe.xml";
  return texto;
}

void NotaXmlStore::Renomear(int32_t notaId, int32_t empId, const std::string& texto, const std::string& chave) {
  const std::string novoNome = chave + "-nfe.xml";
  // Name, key and container change in one statement of one transaction: a
  // failure anywhere leaves the row naming the entry its container holds.
  const std::string container = ComprimirBytes({{novoNome, texto}});
  const std::string sql =
      "UPDATE NOTAS_FISCAIS SET NTFI_ARQUIVO_XML = :ARQUIVO, NTFI_CHAVE_ACESSO_NFE = :CHAVE, NTFI_XML = :XML "
      "WHERE NTFI_ID = :NOTAID AND NTFI_EMPR_ID = :EMPID";
  const db::Params params = {
      {"ARQUIVO", novoNome}, {"CHAVE", chave}, {"XML", db::Binary{container}}, {"NOTAID", notaId}, {"EMPID", empId}};
  db::Transaction* transacao = funcoes_.Transact();
  if (transacao != nullptr && transacao->IsActive()) {
    // The helper's own transaction belongs to its owner, who commits it.
    if (transacao->Execute(sql, params) == 0) throw XmlZipError("Nota fiscal não encontrada!");
  } else {
    if (funcoes_.Conexao() == nullptr) throw XmlZipError("Sem conexão com o banco de dados.");
    db::Transaction propria(*funcoes_.Conexao());
    if (propria.Execute(sql, params) == 0) throw XmlZipError("Nota fiscal não encontrada!");
    propria.Commit();
  }
}

}  // namespace shared
