/*
 * Exports stored note XML from the database into files on disk. PorPeriodo and PorNumero each
 * check their range, build a Filtro (SQL condition, parameters, message for an empty result) and
 * pass it to Exporta, which does the shared work inside one transaction: select, make the
 * subfolder, write the files row by row. The boolean result tells the dialog whether to close, and
 * the outcome is shown once the transaction block has ended. The folder and file count kept in the
 * object describe the latest call that reached Exporta; a refused range leaves them untouched.
 */
#include "packages/nfe/exportacao_xml.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/core/runtime_folder.h"
#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"
#include "platform/core/plain_name.h"
#include "platform/db/statement.h"
#include "shared/funcoes/aguarde.h"
#include "shared/xmlzip/nota_xml_store.h"
#include "shared/xmlzip/entrada_nomeada.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {

namespace {

constexpr char kDatasInvalidas[] = "Informe um intervado de datas Válido !";
constexpr char kNotasInvalidas[] = "Informe um intervado de notas Válido !";
constexpr char kSemNotasPeriodo[] = "Não á notas neste intervalo de datas!";
constexpr char kSemNotasNumero[] = "Não á notas neste intervalo!";

// The result of the creation is ignored because the second is_directory settles every case: a
// folder that was there, one just made, or a failed attempt. Creating files in a directory takes
// both write and search permission, hence the two access bits.
bool Gravavel(const std::filesystem::path& pasta) {
  std::error_code ec;
  if (!std::filesystem::is_directory(pasta, ec)) (void)platform::CriarPastas(pasta);
  return std::filesystem::is_directory(pasta, ec) && access(pasta.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

// condicao is pasted into the SQL text, so it must hold only fixed text with named placeholders;
// the range values travel in params. semNotas is a bare pointer and has to point at a constant
// that outlives the call.
struct ExportacaoXml::Filtro {
  std::string condicao;
  platform::db::Params params;
  const char* semNotas;
};

ExportacaoXml::ExportacaoXml(TdmNfe& dm) : dm_(dm) {}

std::string ExportacaoXml::PastaPadrao(const std::filesystem::path& pastaPrograma) {
  // Shops install the program where clerks may not write: the export then
  // goes under the user's home rather than failing at the first file.
  std::vector<std::filesystem::path> candidatas;
  // An empty program path is skipped, since joining it with "xml" would give a path relative to
  // the current directory.
  if (!pastaPrograma.empty()) candidatas.push_back(pastaPrograma / "xml");
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    candidatas.push_back(std::filesystem::path(home) / "xml");
  }
  candidatas.push_back(std::filesystem::path(TFuncoes::GetTempDirectory()) / "xml");
  for (const auto& pasta : candidatas) {
    if (Gravavel(pasta)) return pasta.string();
  }
  return {};
}

std::string ExportacaoXml::NomePastaPeriodo(platform::TDateTime inicio, platform::TDateTime fim) {
  return "De_" + platform::FormatDateTime("dd-mm-yy", inicio) + "_a_" + platform::FormatDateTime("dd-mm-yy", fim);
}

std::string ExportacaoXml::NomePastaNumeros(int64_t primeiro, int64_t ultimo) {
  return "De_" + std::to_string(primeiro) + "_a_" + std::to_string(ultimo);
}

bool ExportacaoXml::PorPeriodo(const std::string& pasta, std::optional<platform::TDateTime> inicio,
                               std::optional<platform::TDateTime> fim) {
  // Drops the time of day: 45000.75 becomes 45000. The range is therefore compared by whole days,
  // and a start later in the same day than the end is still accepted.
  const auto dia = [](platform::TDateTime d) { return static_cast<double>(static_cast<int64_t>(d)); };
  if (!inicio || !fim || dia(*fim) < dia(*inicio)) {
    dm_.Funcoes().Alerta(kDatasInvalidas, platform::kAlertaInformacao);
    return false;
  }
  // The upper bound is the last day plus 86399/86400 of a day, which is 23:59:59, so a note
  // stamped at that second is taken and one at the next midnight is not.
  Filtro filtro{"N.NTFI_DTA_EMISSAO >= :INICIO AND N.NTFI_DTA_EMISSAO <= :FIM AND N.NTFI_SITUACAO_NFE IN (3, 4)",
                {{"INICIO", platform::db::Timestamp{dia(*inicio)}},
                 {"FIM", platform::db::Timestamp{dia(*fim) + 86399.0 / 86400.0}}},
                kSemNotasPeriodo};
  return Exporta(pasta, NomePastaPeriodo(*inicio, *fim), filtro);
}

bool ExportacaoXml::PorNumero(const std::string& pasta, int64_t primeiro, int64_t ultimo) {
  if (primeiro <= 0 || ultimo <= 0 || ultimo < primeiro) {
    dm_.Funcoes().Alerta(kNotasInvalidas, platform::kAlertaInformacao);
    return false;
  }
  Filtro filtro{"N.NTFI_NUMERO_NOTA >= :PRIMEIRO AND N.NTFI_NUMERO_NOTA <= :ULTIMO AND N.NTFI_SITUACAO_NFE IN (3, 4, 6)",
                {{"PRIMEIRO", primeiro}, {"ULTIMO", ultimo}},
                kSemNotasNumero};
  return Exporta(pasta, NomePastaNumeros(primeiro, ultimo), filtro);
}

bool ExportacaoXml::Exporta(const std::string& pasta, const std::string& subpasta, const Filtro& filtro) {
  TFuncoes& f = dm_.Funcoes();
  shared::Aguarde aguarde(f);
  const std::filesystem::path destino = std::filesystem::path(pasta) / subpasta;
  // Both values are reset before the query, so after an empty selection or an error the folder
  // named here may not exist.
  ultimaPasta_ = destino.string();
  arquivos_ = 0;
  try {
    // A return inside the lambda leaves only the lambda, so these flags carry the reason out to
    // the messages below.
    bool vazia = false, semPasta = false;
    f.EmTransacao([&](platform::db::Transaction& t) {
      platform::db::Statement s(t,
                                "SELECT N.NTFI_XML, N.NTFI_XML_CANCELAMENTO, N.NTFI_ARQUIVO_XML, N.NTFI_NUMERO_NOTA "
                                "FROM NOTAS_FISCAIS N "
                                "WHERE N.NTFI_EMPR_ID = :EMPR AND " +
                                    filtro.condicao + " ORDER BY N.NTFI_ID");
      s.Set("EMPR", f.Emp_ID());
      for (const auto& [nome, valor] : filtro.params) s.Set(nome, valor);
      s.Execute();
      // This first fetch doubles as the test for an empty selection, before any folder is made.
      // The row it read is still unprocessed, which is why the loop below tests at its end.
      if (!s.Fetch()) {
        vazia = true;
        return;
      }
      std::error_code ec;
      // A second export into the same range finds the folder there and
      // writes into it again.
      if (!pasta.empty()) std::filesystem::create_directory(destino, ec);
      // create_directory makes only the last level and reports through ec, so a missing parent
      // ends here instead of throwing. The directory test decides, because creation also returns
      // false for a folder that already exists.
      if (pasta.empty() || !std::filesystem::is_directory(destino, ec)) {
        semPasta = true;
        return;
      }
      // One row at a time: only the current note's containers are held.
      do {
        // The files the row names, each from its own container: the note's
        // and its "_Cancelamento.xml" twin; nothing else a container holds.
        const std::string arquivo(platform::TrimSpace(s.GetText(2).value_or("")));
        // Column 0 is the note and column 1 its cancellation. A null or empty container is
        // skipped, so a note without a cancellation yields one file.
        for (int coluna : {0, 1}) {
          const auto container = s.GetBinary(coluna);
          if (!container || container->empty()) continue;
          const std::string nome = coluna == 0 ? arquivo : shared::NotaXmlStore::NomeCancelamento(arquivo);
          try {
            // The name is joined to destino below, so it is checked before anything is unpacked.
            // Throwing XmlZipError lets the handler below put the note number in front of the
            // message.
            if (!platform::IsPlainFileName(nome)) throw shared::XmlZipError("Nome de arquivo inválido: " + nome);
            const auto entradas = shared::DescomprimirBytes(*container);
            shared::WriteFileReplacing(destino / nome, entradas[shared::EntradaDaNota(entradas, nome)].data);
          } catch (const shared::XmlZipError& e) {
            throw std::runtime_error("Nota " + std::to_string(s.GetInt64(3).value_or(0)) + ": " + e.what());
          }
          // Counts files, not notes: a cancelled note with both containers adds two.
          ++arquivos_;
        }
      } while (s.Fetch());
    });
    if (vazia) {
      f.Alerta(filtro.semNotas, platform::kAlertaInformacao);
      return false;
    }
    if (semPasta) {
      f.Alerta("Erro ao criar pasta :\r\n \"" + destino.string() + "\"", platform::kAlertaInformacao);
      return true;
    }
    f.Alerta("Arquivos gerado com sucesso em:\r\n \"" + destino.string() + "\"", platform::kAlertaInformacao);
  } catch (const std::exception& e) {
    // An error stops the export at that note, but files already written stay on disk and remain
    // counted.
    f.Alerta(e.what(), platform::kAlertaErro);
  }
  return true;
}

}  // namespace packages::nfe
