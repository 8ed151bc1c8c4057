/*
 * Keeps authorisations as one file per note and reads them back. Guardar packs an ini record and
 * the note's XML into a container and writes it under a name made from company and id; Ler walks
 * the folder, unpacks each matching file and accepts it only when its record leads back to that
 * same name. Descartar rebuilds the name to delete the file, and PorDeLado renames it so that Ler
 * passes over it. The only state is the folder path, so each call sees what is on disk at that
 * moment.
 */
#include "transmitter/workers/nfce/autorizacao_guardada.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <exception>

#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/link_free_remove.h"
#include "platform/core/runtime_folder.h"
#include "shared/xmlzip/xml_zip.h"
#include "transmitter/workers/arquivo_execucao.h"

namespace transmitter {

namespace {

constexpr char kEntradaRegistro[] = "autorizacao.ini";
constexpr char kSecao[] = "Autorizacao";
// Far above an authorised NFC-e with its protocol; a file larger than this is
// not one of ours.
constexpr size_t kMaiorArquivo = 4u * 1024 * 1024;
constexpr char kPrefixo[] = "NFCe-";
constexpr char kExtensao[] = ".Zip";

// A value on one line: the record is an ini text.
std::string ValorNumaLinha(std::string_view texto) {
  // A line break inside a value would end it early and let the rest be read as another ini line.
  // Each CR or LF becomes one space, so "a\r\nb" comes out with two spaces.
  std::string saida;
  saida.reserve(texto.size());
  for (char c : texto) saida += (c == '\r' || c == '\n') ? ' ' : c;
  return saida;
}

std::optional<int64_t> Inteiro(std::string_view texto) {
  int64_t valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The whole text must be a number: "" is refused by from_chars, "12a" leaves fim short of the
  // end, and a value beyond int64_t sets erro.
  if (erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
  return valor;
}

std::optional<int32_t> Inteiro32(std::string_view texto) {
  const std::optional<int64_t> v = Inteiro(texto);
  // Parsing in 64 bits first lets 2147483648 be refused here instead of wrapping in the cast.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

}  // namespace

std::string BytesAutorizacaoGuardada(const AutorizacaoGuardada& a) {
  platform::IniFile ini;
  // An empty banco is left out; the reader's default of "" gives the same value back.
  if (!a.banco.empty()) ini.WriteString(kSecao, "Banco", ValorNumaLinha(a.banco));
  ini.WriteInteger(kSecao, "Id", a.id);
  ini.WriteInteger(kSecao, "Empresa", a.empresa);
  ini.WriteInteger(kSecao, "Numero", a.numero);
  ini.WriteString(kSecao, "Documento", ValorNumaLinha(a.documento));
  ini.WriteString(kSecao, "Chave", ValorNumaLinha(a.aut.chave));
  ini.WriteString(kSecao, "Motivo", ValorNumaLinha(a.aut.motivo));
  ini.WriteString(kSecao, "Recibo", ValorNumaLinha(a.aut.recibo));
  ini.WriteInteger(kSecao, "Status", a.aut.status);
  ini.WriteString(kSecao, "Protocolo", ValorNumaLinha(a.aut.protocolo));
  // Zero means no time and is written as an empty value, which the reader does not try to parse.
  // The text holds whole seconds, so any fraction is lost.
  ini.WriteString(
      kSecao, "DataHora",
      a.aut.dataHora == 0 ? std::string() : platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", a.aut.dataHora));
  // The record goes first and the note second; LerAutorizacaoGuardada relies on this order.
  return shared::ComprimirBytes({{kEntradaRegistro, ini.ToText()}, {a.arquivo, a.aut.nfeProc}});
}

std::optional<AutorizacaoGuardada> LerAutorizacaoGuardada(std::string_view bytes) {
  try {
    shared::XmlZipLimits limites;
    // The packed file may have up to 4 MiB when it comes through Ler; unpacked, both limits are 16
    // MiB, so a small file cannot expand without bound.
    limites.maxInflatedBytes = kMaiorArquivo * 4;
    limites.maxEntryBytes = kMaiorArquivo * 4;
    const std::vector<shared::XmlZipEntry> entradas = shared::DescomprimirBytes(bytes, limites);
    // Exactly the two entries that BytesAutorizacaoGuardada writes, in its order. A note bearing
    // the record's own name is refused as well.
    if (entradas.size() != 2 || entradas[0].name != kEntradaRegistro || entradas[1].name == kEntradaRegistro) {
      return std::nullopt;
    }
    const platform::IniFile ini = platform::IniFile::FromText(entradas[0].data);
    const auto texto = [&](const char* chave) { return ini.ReadString(kSecao, chave, ""); };
    AutorizacaoGuardada a;
    const std::optional<int32_t> id = Inteiro32(texto("Id"));
    const std::optional<int32_t> empresa = Inteiro32(texto("Empresa"));
    const std::optional<int32_t> numero = Inteiro32(texto("Numero"));
    const std::optional<int32_t> status = Inteiro32(texto("Status"));
    // A missing key reads as "" and so fails to parse; the file is refused rather than taken with
    // a zero in the row's key.
    if (!id || !empresa || !numero || !status) return std::nullopt;
    a.banco = ValorNumaLinha(texto("Banco"));
    a.id = *id;
    a.empresa = *empresa;
    a.numero = *numero;
    a.aut.status = *status;
    a.documento = ValorNumaLinha(texto("Documento"));
    a.aut.chave = ValorNumaLinha(texto("Chave"));
    a.aut.motivo = ValorNumaLinha(texto("Motivo"));
    a.aut.recibo = ValorNumaLinha(texto("Recibo"));
    a.aut.protocolo = ValorNumaLinha(texto("Protocolo"));
    const std::string dataHora = texto("DataHora");
    if (!dataHora.empty()) {
      const std::optional<platform::TDateTime> quando = platform::ParseDateTime(dataHora);
      // An empty time is accepted, but one that is present and unreadable rejects the whole file.
      if (!quando) return std::nullopt;
      a.aut.dataHora = *quando;
    }
    // Without the key, the protocol and the note there is nothing to store.
    if (a.aut.chave.empty() || a.aut.protocolo.empty() || entradas[1].data.empty()) return std::nullopt;
    a.arquivo = entradas[1].name;
    a.aut.nfeProc = entradas[1].data;
    return a;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

AutorizacoesGuardadas::AutorizacoesGuardadas(std::filesystem::path pasta) : pasta_(std::move(pasta)) {}

std::filesystem::path AutorizacoesGuardadas::Arquivo(int32_t id, int32_t empresa) const {
  // Company 1 and id 57 give "NFCe-1-57.Zip". The dash between them keeps company 1 with id 157
  // apart from company 11 with id 57.
  return pasta_ / (std::string(kPrefixo) + std::to_string(empresa) + "-" + std::to_string(id) + kExtensao);
}

void AutorizacoesGuardadas::Guardar(const AutorizacaoGuardada& a) const {
  const std::filesystem::path arquivo = Arquivo(a.id, a.empresa);
  std::string bytes;
  // A packing failure, such as a note name that is not plain, is rethrown as FileError, so the
  // caller has one type to catch and the message names the file. The write below is outside the
  // try because it already throws that type.
  try {
    bytes = BytesAutorizacaoGuardada(a);
  } catch (const std::exception& e) {
    throw platform::FileError("Não foi possível gravar \"" + arquivo.string() + "\": " + e.what());
  }
  GravarArquivoDeExecucao(arquivo, bytes);
}

bool AutorizacoesGuardadas::Descartar(int32_t id, int32_t empresa, std::string& motivo) const noexcept {
  try {
    return platform::RemoverArquivoSemLinks(Arquivo(id, empresa), &motivo);
  } catch (...) {
    // An exception leaving a noexcept function would end the program, so it becomes a reason and a
    // false result.
    motivo = "Não foi possível apagar a autorização guardada";
  }
  return false;
}

bool AutorizacoesGuardadas::PorDeLado(const std::filesystem::path& arquivo, std::filesystem::path& destino,
                                      std::string& motivo) const noexcept {
  try {
    for (int n = 1; n <= 100; ++n) {
      // The first try ends in ".recusado", the next in ".recusado-2", up to "-100". None ends in
      // ".Zip", which is what keeps Ler from picking the file up again.
      const std::string nome =
          arquivo.filename().string() + ".recusado" + (n == 1 ? std::string() : "-" + std::to_string(n));
      if (platform::RenomearNaPastaSemLinks(arquivo, nome, &motivo)) {
        destino = arquivo.parent_path() / nome;
        motivo.clear();
        return true;
      }
      // Only a name already taken is worth another number; other errors would repeat. errno is
      // tested straight after the failed rename, before another call can change it.
      if (errno != EEXIST) return false;
    }
  } catch (...) {
    motivo = "Não foi possível pôr de lado \"" + arquivo.string() + "\"";
  }
  return false;
}

std::vector<AutorizacaoGuardada> AutorizacoesGuardadas::Ler(
    const std::function<void(const std::filesystem::path&, const std::string&)>& ilegivel) const {
  std::vector<AutorizacaoGuardada> lidas;
  std::error_code ec;
  std::filesystem::directory_iterator pasta(pasta_, ec);
  if (ec) return lidas;  // no folder yet: nothing kept
  // increment(ec) reports a folder error without throwing and ends the walk, so the authorisations
  // read so far are still returned.
  for (; pasta != std::filesystem::directory_iterator(); pasta.increment(ec)) {
    if (ec) break;
    const std::filesystem::directory_entry& entrada = *pasta;
    const std::string nome = entrada.path().filename().string();
    if (!nome.starts_with(kPrefixo) || !nome.ends_with(kExtensao)) continue;
    std::string motivo;
    // A link is turned down before its target is opened, so the reason is set here.
    if (entrada.is_symlink(ec)) {
      motivo = "não é um arquivo comum";
    } else if (const std::optional<std::string> bytes = LerArquivoDeExecucao(entrada.path(), kMaiorArquivo, motivo)) {
      std::optional<AutorizacaoGuardada> a = LerAutorizacaoGuardada(*bytes);
      // The name must be the one Arquivo gives for the record's row. Otherwise Descartar, which
      // rebuilds the name, would miss this file, and a copy under another name would bring the
      // same note in twice.
      if (a && entrada.path() == Arquivo(a->id, a->empresa)) {
        lidas.push_back(std::move(*a));
        continue;
      }
      motivo = "o conteúdo não é o de uma autorização guardada por este programa";
    } else if (motivo.empty()) {
      continue;  // removed meanwhile
    }
    if (ilegivel) ilegivel(entrada.path(), motivo);
  }
  return lidas;
}

}  // namespace transmitter
