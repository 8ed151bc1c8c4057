// DataSetModel: shows a cached-update DataSet to Qt grids and to
// QDataWidgetMapper record forms. Cells read as the data set's display text;
// edits go into the data set's cache (nothing reaches the database until its
// owner calls ApplyUpdates). The model does not own the data set, which must
// outlive it; user-interface thread only.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/db/data_set.h"

class QTimer;

namespace platform::ui {

class DataSetModel : public QAbstractTableModel {
 public:
  explicit DataSetModel(platform::db::DataSet& dataSet, QObject* parent = nullptr);
  ~DataSetModel() override;

  const platform::db::DataSet& Dados() const { return dataSet_; }
  // True when the field has a caption of its own (SetTitulo).
  bool TemTitulo(std::string_view field) const;

  // Tells attached views that the data set was reloaded or changed by code.
  // A set opened gradually goes on reading in the background from here.
  void Reset();

  // For a set opened with OpenGradually: the grid shows the rows read so far
  // and the rest arrive in batches of at least `parte` rows (grown while a
  // batch takes the window well under 20 ms), between the window's events
  // (each time the event loop idles) or as soon as the view scrolls to the
  // end, each batch announced as inserted rows; so the window answers while
  // a long list comes in. Rows the data set reads for whoever needs them all
  // are announced the same way.
  void LeGradualmente(size_t parte);
  // Stops announcing the set's rows (an owner whose data set goes before the
  // model calls it first).
  void DeixaDeLer();
  // Told once every row of the set is read, or reading it failed.
  std::function<void()> AoLerTudo;
  // Told why reading the rest failed (the rows read stay on show).
  std::function<void(const std::string&)> AoFalharLeitura;

  // The caption a field's column shows instead of the field's name (the
  // grid labels of a form); an unknown field is ignored.
  void SetTitulo(std::string_view field, QString titulo);

  // How a field's cells read (its display format or mask); the edit text
  // stays the stored value's. Numbers with a format stand to the right.
  using Formatador = std::function<QString(const platform::db::Value&)>;
  void SetFormato(std::string_view field, Formatador formato);

  // Posts the row being edited (the data set's BeforePost runs). Returns false
  // with the refusal's message in `erro` when BeforePost throws.
  bool PostRow(int row, std::string& erro);

  // The rows read so far.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Text is read as the column's declared type (integer, decimal with either
  // separator rounded to the column's places, "dd/mm/yyyy[ hh:mm[:ss]]"
  // date-time, "hh:mm[:ss]" time), whatever the cell holds now; empty text
  // makes a number or date null where the column allows it. Text that does
  // not read, and binary cells, are refused (false).
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // Appends empty rows at the end (rows elsewhere are refused).
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

 private:
  // Reads the next batch; ends the background reading after the last.
  void LeParte();
  // Ends the background reading, telling AoLerTudo when `avisar`.
  void Acabou(bool avisar);

  platform::db::DataSet& dataSet_;
  size_t parte_ = 0;  // 0: the set is not read gradually
  size_t parteMinima_ = 0;
  QTimer* leitor_ = nullptr;
  bool lendo_ = false;
  bool anunciando_ = false;  // between a batch's begin and end of insertion
  std::map<std::string, QString> titulos_;  // by upper-case field name
  std::map<std::string, Formatador> formatos_;  // by upper-case field name
};

}  // namespace platform::ui
