/*
 * Picks the renderer by model and carries its output to a PDF. ImprimirDANFEPDF calls
 * GerarPdfDanfe, which puts a PDF writer on the output device, and that calls DesenharDanfe with
 * the writer as the paged device. The whole document is drawn into memory before the disk is
 * touched, so a renderer that throws leaves an existing file as it was.
 */
#include "nfe_component/danfe/danfe_pdf.h"

#include <QBuffer>
#include <QPdfWriter>

#include <filesystem>
#include <system_error>

#include "platform/core/runtime_folder.h"
#include "nfe_component/codes/exceptions.h"
#include "nfe_component/danfe/danfe_nfce.h"
#include "nfe_component/danfe/danfe_nfe.h"
#include "nfe_component/util/texto.h"
#include "platform/core/error.h"
#include "platform/core/whole_file.h"

namespace nfe {

namespace {

// Fine enough that text and bar widths keep their proportions exactly.
constexpr int kResolucaoPdf = 600;

}  // namespace

int DesenharDanfe(const TNFe& nfe, const OpcoesDanfe& opcoes, QPagedPaintDevice& dispositivo) {
  if (nfe.ide.mod == 65) return DanfeNFCe(nfe, opcoes).Desenhar(dispositivo);
  return DanfeNFe(nfe, opcoes).Desenhar(dispositivo);
}

int GerarPdfDanfe(const TNFe& nfe, const OpcoesDanfe& opcoes, QIODevice& saida) {
  QPdfWriter pdf(&saida);
  pdf.setResolution(kResolucaoPdf);
  pdf.setCreator(QString::fromStdString(Trim(opcoes.Sistema)));
  pdf.setTitle(QStringLiteral("DANFE ") + QString::fromStdString(SomenteNumeros(nfe.infNFe.Id)));
  return DesenharDanfe(nfe, opcoes, pdf);
}

std::string NomeArquivoPdfDanfe(const TNFe& nfe) {
  const std::string chave = SomenteNumeros(nfe.infNFe.Id);
  if (chave.size() != 44) {
    throw EFiscalNFeException("Chave de acesso inválida para o nome do PDF: " + nfe.infNFe.Id);
  }
  return chave + "-nfe.pdf";
}

std::string ImprimirDANFEPDF(const TNFe& nfe, const OpcoesDanfe& opcoes, const std::string& pasta) {
  // Built first, so a key of the wrong length throws before a folder is made or a page drawn. An
  // empty `pasta` gives just the file name, relative to the current directory.
  const std::filesystem::path caminho = std::filesystem::path(pasta) / NomeArquivoPdfDanfe(nfe);
  // A folder that cannot be made is told by the write below.
  if (!pasta.empty()) (void)platform::CriarPastas(pasta);
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  GerarPdfDanfe(nfe, opcoes, pdf);
  try {
    platform::ReplaceFileAtomically(caminho, std::string_view(pdf.data().constData(), static_cast<size_t>(pdf.data().size())));
  } catch (const platform::FileError& e) {
    // Turned into the component's exception, so callers meet one type for bad notes and failed
    // writes.
    throw EFiscalNFeException("Não foi possível gravar o PDF " + caminho.string() + ": " + e.what());
  }
  return caminho.string();
}

}  // namespace nfe
