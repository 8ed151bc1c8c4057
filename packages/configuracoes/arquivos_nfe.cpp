/*
 * Turns the choices made for the NF-e settings into values of row 0 of cdsConfNfe. Each change
 * puts that row in edit state through Edita and then sets its columns; posting and storing are
 * left to the caller. The authorised numbers live in one INI text, so adding or removing one reads
 * the whole list, alters it and writes it all back. A logo is set in the row first and then copied
 * from there to the temporary folder, so the file follows the row.
 */
#include "packages/configuracoes/arquivos_nfe.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <fstream>

#include "platform/core/ascii_text.h"
#include "platform/core/ini_file.h"

namespace packages::configuracoes {

namespace db = platform::db;

namespace {

constexpr char kSecao[] = "CNPJ";

// Blank text comes back empty, which callers take as "no folder". An existing separator of either
// kind is kept: "/srv/homo" becomes "/srv/homo/", while "C:\nfe\" stays as it is.
std::string ComBarra(std::string_view pasta) {
  std::string p(platform::TrimSpace(pasta));
  if (!p.empty() && p.back() != '/' && p.back() != '\\') p += '/';
  return p;
}

// The image as the BMP bytes the printouts read.
std::string Bitmap(const QImage& imagem) {
  // The buffer writes straight into this array, so the array is declared first and outlives it.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  imagem.save(&buffer, "BMP");
  return bytes.toStdString();
}

}  // namespace

// The data module is held by reference and must outlive this object. The folder is only
// remembered, not created, so it has to exist before a logo is written.
ArquivosNfe::ArquivosNfe(TdmConf_Sistema& dm, std::filesystem::path pastaTemp)
    : dm_(dm), pastaTemp_(std::move(pastaTemp)) {}

size_t ArquivosNfe::Edita() { return dm_.cdsConfNfe.Edit(0); }

// Takes whatever keys the section holds, in the order given, without looking at their names, so
// gaps in the numbering do no harm.
std::vector<std::string> ArquivosNfe::LeAutorizados(std::string_view ini) {
  const auto arquivo = platform::IniFile::FromText(ini);
  std::vector<std::string> lista;
  for (const std::string& chave : arquivo.ReadSection(kSecao)) lista.push_back(arquivo.ReadString(kSecao, chave));
  return lista;
}

// Keys are numbered afresh from 0 at each write: once item 0 of two is removed, the former CNPJ_1
// is written as CNPJ_0.
std::string ArquivosNfe::TextoAutorizados(const std::vector<std::string>& lista) {
  platform::IniFile arquivo;
  for (size_t i = 0; i < lista.size(); ++i) arquivo.WriteString(kSecao, "CNPJ_" + std::to_string(i), lista[i]);
  return arquivo.ToText();
}

std::vector<std::string> ArquivosNfe::CarregaAutorizados() const {
  const db::DataSet& nfe = dm_.cdsConfNfe;
  if (!nfe.IsOpen() || nfe.RowCount() == 0) return {};
  return LeAutorizados(platform::db::FormatValue(nfe.Get(0, "CNFE_CNPJ_AUTORIZADOS")));
}

void ArquivosNfe::GravaAutorizados(const std::vector<std::string>& lista) {
  dm_.cdsConfNfe.Set(Edita(), "CNFE_CNPJ_AUTORIZADOS", TextoAutorizados(lista));
}

std::optional<std::string> ArquivosNfe::AdicionaAutorizado(std::string_view numero) {
  const std::string digitos = platform::OnlyDigits(numero);
  if (digitos.empty() || !TFuncoes::ValidaCPF_CNPJ(digitos)) {
    // The digit count picks the message: 11 digits are judged a CPF, any other length a CNPJ, so
    // "123" and a text without digits both give "CNPJ inválido".
    return digitos.size() == 11 ? std::string("CPF inválido") : std::string("CNPJ inválido");
  }
  std::vector<std::string> lista = CarregaAutorizados();
  // Compared as bare digits, so "11.222.333/0001-81" and "11222333000181" are one entry. A repeat
  // returns before the row is put in edit state.
  if (std::find(lista.begin(), lista.end(), digitos) != lista.end()) return std::nullopt;
  lista.push_back(digitos);
  GravaAutorizados(lista);
  return std::nullopt;
}

void ArquivosNfe::RemoveAutorizado(std::optional<size_t> indice) {
  std::vector<std::string> lista = CarregaAutorizados();
  // Returns before writing, so a missing or outdated index leaves the row untouched.
  if (!indice || *indice >= lista.size()) return;
  lista.erase(lista.begin() + static_cast<std::ptrdiff_t>(*indice));
  GravaAutorizados(lista);
}

void ArquivosNfe::EscolhePastaSchema(std::string_view pasta) {
  const std::string p = ComBarra(pasta);
  if (p.empty()) return;
  dm_.cdsConfNfe.Set(Edita(), "CNFE_PATH_SCHEMA", p);
}

void ArquivosNfe::EscolhePastaEnvio(bool producao, std::string_view pasta) {
  const std::string envio = ComBarra(pasta);
  const size_t row = Edita();
  db::DataSet& nfe = dm_.cdsConfNfe;
  const char* colEnvio = producao ? "CNFE_DIR_ENVIO_PRODUCAO" : "CNFE_DIR_ENVIO_HOMO";
  const char* colRetorno = producao ? "CNFE_DIR_RETORNO_PRODUCAO" : "CNFE_DIR_RETORNO_HOMO";
  // Clearing stores NULL in both columns, so no return folder is left without its send folder.
  if (envio.empty()) {
    nfe.Set(row, colEnvio, db::Value());
    nfe.Set(row, colRetorno, db::Value());
    return;
  }
  nfe.Set(row, colEnvio, envio);
  // Reuses the separator the send folder ends in: "C:\nfe\" gives "C:\nfe\integration\". back() is
  // valid because the empty case has already returned.
  nfe.Set(row, colRetorno, envio + "integration" + envio.back());
}

std::string ArquivosNfe::CarregaLogo(const std::filesystem::path& arquivo) {
  QImage imagem;
  std::string erro;
  std::ifstream entrada(arquivo, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  // A file that did not open has its fail bit set without end of file and is caught here. An empty
  // file gets past this test and is refused by the image decoder instead.
  if (!entrada && !entrada.eof()) {
    erro = "não foi possível ler " + arquivo.string();
  } else if (!imagem.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) {
    erro = "o arquivo não é uma imagem";
  }
  if (!erro.empty()) {
    return "Erro ao carregar imagem ou o arquivo selecionado não possui o formato esperado.\r" + erro;
  }
  // Reached only with a decoded image, so a failed load keeps the former logo. The row is set
  // before the file is written, because GravaLogoTemporario takes its bytes from the row.
  dm_.cdsConfNfe.Set(Edita(), "CNFE_LOGO_MARCA", db::Binary{Bitmap(imagem)});
  GravaLogoTemporario();
  return {};
}

std::string ArquivosNfe::RetiraLogo() {
  // A white image is stored and not an empty value: GravaLogoTemporario returns early on an empty
  // one, and the former logo would stay in the temporary folder.
  QImage padrao(65, 65, QImage::Format_RGB32);
  padrao.fill(Qt::white);
  const std::string bytes = Bitmap(padrao);
  if (bytes.empty()) return "Erro ao retirar arquivo de imagem!";
  dm_.cdsConfNfe.Set(Edita(), "CNFE_LOGO_MARCA", db::Binary{bytes});
  GravaLogoTemporario();
  return {};
}

void ArquivosNfe::GravaLogoTemporario() const {
  const db::DataSet& nfe = dm_.cdsConfNfe;
  if (!nfe.IsOpen() || nfe.RowCount() == 0) return;
  const std::string logo = platform::db::FormatValue(nfe.Get(0, "CNFE_LOGO_MARCA"));
  if (logo.empty()) return;
  // Written beside and renamed over, so a printout never reads half a logo.
  const std::filesystem::path destino = pastaTemp_ / "LogoNFe.bmp";
  const std::filesystem::path novo = pastaTemp_ / "LogoNFe.bmp.novo";
  {
    std::ofstream saida(novo, std::ios::binary | std::ios::trunc);
    saida.write(logo.data(), static_cast<std::streamsize>(logo.size()));
    if (!saida) return;
  }
  // With an error code the rename does not throw; if it fails, the existing file keeps its name
  // and content.
  std::error_code erro;
  std::filesystem::rename(novo, destino, erro);
}

}  // namespace packages::configuracoes
