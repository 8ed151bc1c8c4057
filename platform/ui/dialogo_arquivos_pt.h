// Qt's own file dialog (the one the programs get on a Linux desktop) in the
// shop's words and formats. Its translation leaves a folder's type as
// "Folder", and its sizes and dates follow the session's locale, which on a
// machine set up in English reads "16 Dec 2026 14:24". Every file dialog of
// the application (choosing a folder, "Exportar PDF" of a preview) shows a
// folder as "Pasta", a date as "dd/mm/aaaa hh:mm" and a size with a decimal
// comma. Header-only, beside the translation that installs it. UI thread.
#pragma once

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace platform::ui {

// The text the dialog's detail view shows in a cell: for the size, type and
// date columns of a file-system row, the Brazilian form; a null QString
// leaves Qt's own text (names, and models that are not the file system's).
inline QString TextoDoDialogoDeArquivos(const QModelIndex& indice) {
  QModelIndex origem = indice;
  while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(origem.model())) {
    origem = proxy->mapToSource(origem);
  }
  const auto* arquivos = qobject_cast<const QFileSystemModel*>(origem.model());
  if (arquivos == nullptr || !origem.isValid()) return {};
  const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
  const bool pasta = arquivos->isDir(origem);
  switch (origem.column()) {
    case 1:
      return pasta ? QString("") : brasil.formattedDataSize(arquivos->size(origem));
    case 2:
      return pasta ? QStringLiteral("Pasta") : QString();
    case 3: {
      const QDateTime quando = arquivos->lastModified(origem);
      return quando.isValid() ? brasil.toString(quando, QStringLiteral("dd/MM/yyyy HH:mm")) : QString("");
    }
    default:
      return {};
  }
}

// The detail view's size, type and date columns drawn with those texts.
class ColunasDoDialogoDeArquivos : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    const QString texto = TextoDoDialogoDeArquivos(indice);
    if (!texto.isNull()) opcao->text = texto;
  }
};

// Gives every file dialog of the application those columns when it is
// polished and when it shows (its views may be made between the two),
// however it was opened.
class DialogosDeArquivosEmPortugues : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::Polish || evento->type() == QEvent::Show) {
      if (auto* dialogo = qobject_cast<QFileDialog*>(objeto)) Adapta(*dialogo);
    }
    return false;
  }

  static void Adapta(QFileDialog& dialogo) {
    for (QTreeView* vista : dialogo.findChildren<QTreeView*>()) {
      if (dynamic_cast<ColunasDoDialogoDeArquivos*>(vista->itemDelegateForColumn(3)) != nullptr) continue;
      auto* colunas = new ColunasDoDialogoDeArquivos(vista);
      for (int coluna = 1; coluna <= 3; ++coluna) vista->setItemDelegateForColumn(coluna, colunas);
    }
  }
};

// Installs that on `app` once.
inline void InstalaDialogosDeArquivosEmPortugues(QCoreApplication& app) {
  static const char kInstalado[] = "varejonDialogosDeArquivosPt";
  if (app.property(kInstalado).toBool()) return;
  app.installEventFilter(new DialogosDeArquivosEmPortugues(&app));
  app.setProperty(kInstalado, true);
}

}  // namespace platform::ui
