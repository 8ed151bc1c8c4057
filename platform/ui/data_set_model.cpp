#include "platform/ui/data_set_model.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"

namespace platform::ui {
namespace {

using platform::db::Value;

using platform::db::ColumnType;

std::optional<Value> ReadTimestamp(const ColumnType& type, const std::string& text) {
  // A time-of-day column reads "hh:mm[:ss]" as a time of day zero.
  const std::string full = type.timeOnly ? "30/12/1899 " + text : text;
  const auto when = platform::ParseDateTime(full);
  if (!when) return std::nullopt;
  if (type.dateOnly && *when != std::trunc(*when)) return std::nullopt;
  return Value(platform::db::Timestamp{*when});
}

// The new value of a cell of a column of `type`, from the text typed in;
// nothing when the text does not read as that type. The column's declared
// type decides, never the value the cell holds now: a null cell or a new row
// would otherwise take a date as text and leave its reading to the engine.
std::optional<Value> ReadAs(const ColumnType& type, const std::string& text) {
  const std::string trimmed(platform::TrimSpace(text));
  if (trimmed.empty() && type.kind != Value::Kind::kText && type.kind != Value::Kind::kNull) {
    if (!type.nullable) return std::nullopt;
    return Value();
  }
  switch (type.kind) {
    case Value::Kind::kInteger: {
      int64_t number = 0;
      const auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
      if (ec != std::errc() || end != trimmed.data() + trimmed.size()) return std::nullopt;
      if (type.boolean && number != 0 && number != 1) return std::nullopt;
      return Value(number);
    }
    case Value::Kind::kDecimal: {
      const auto decimal = platform::db::Decimal::Parse(trimmed);
      if (!decimal) return std::nullopt;
      try {
        // More places than the column keeps are rounded as the engine would.
        return Value(decimal->Rescale(type.scale));
      } catch (const std::out_of_range&) {
        return std::nullopt;
      }
    }
    case Value::Kind::kDouble: {
      const auto decimal = platform::db::Decimal::Parse(trimmed);
      if (!decimal) return std::nullopt;
      return Value(decimal->ToDouble());
    }
    case Value::Kind::kTimestamp:
      return ReadTimestamp(type, trimmed);
    case Value::Kind::kBinary:
      return std::nullopt;
    case Value::Kind::kNull:
    case Value::Kind::kText:
      return Value(text);
  }
  return std::nullopt;
}

}  // namespace

DataSetModel::DataSetModel(platform::db::DataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet) {}

DataSetModel::~DataSetModel() {
  // The data set outlives the model and must not call it any more.
  DeixaDeLer();
}

void DataSetModel::DeixaDeLer() {
  if (parte_ == 0) return;
  parte_ = 0;
  dataSet_.BeforeRowsFetched = nullptr;
  dataSet_.AfterRowsFetched = nullptr;
  dataSet_.AfterLastRowFetched = nullptr;
  lendo_ = false;
  leitor_->stop();
}

void DataSetModel::Reset() {
  beginResetModel();
  endResetModel();
  if (parte_ == 0) return;
  lendo_ = dataSet_.Fetching();
  if (lendo_) {
    leitor_->start();
  } else {
    leitor_->stop();
  }
}

void DataSetModel::LeGradualmente(size_t parte) {
  parte_ = parte == 0 ? 1 : parte;
  parteMinima_ = parte_;
  dataSet_.BeforeRowsFetched = [this](size_t primeira, size_t ultima) {
    anunciando_ = true;
    beginInsertRows(QModelIndex(), static_cast<int>(primeira), static_cast<int>(ultima));
  };
  dataSet_.AfterRowsFetched = [this](size_t, size_t) {
    endInsertRows();
    anunciando_ = false;
  };
  // Whoever made the set read its last row, the end is told right away.
  dataSet_.AfterLastRowFetched = [this] { Acabou(true); };
  if (leitor_ == nullptr) {
    leitor_ = new QTimer(this);
    leitor_->setObjectName("leitorGradual");
    // Zero: a batch each time the event loop has handled what was waiting.
    leitor_->setInterval(0);
    connect(leitor_, &QTimer::timeout, this, [this] { LeParte(); });
  }
}

void DataSetModel::LeParte() {
  // A view asking for more while a batch is being announced waits for the
  // next turn: the data set is still inside its read.
  if (anunciando_) return;
  try {
    if (dataSet_.Fetching()) {
      QElapsedTimer relogio;
      relogio.start();
      const size_t lidas = dataSet_.FetchMore(parte_);
      // Each batch then costs the window about the same short pause, however
      // fast this machine and this query read: fewer, larger batches where
      // rows come cheap, never past twice the last size at once.
      constexpr double kPausaAlvoNs = 20e6;
      constexpr size_t kParteMaxima = 50000;
      const double ns = std::max<double>(static_cast<double>(relogio.nsecsElapsed()), 1e5);
      if (lidas == parte_) {
        const double proxima = std::min(2.0, kPausaAlvoNs / ns) * static_cast<double>(parte_);
        parte_ = std::clamp(static_cast<size_t>(proxima), parteMinima_, kParteMaxima);
      }
    }
  } catch (const std::exception& e) {
    // No exception may leave an event handler; the owner tells the user.
    if (AoFalharLeitura) AoFalharLeitura(e.what());
    Acabou(true);
  }
  // A cursor dropped by opening the set again is no end of this reading:
  // whoever opened it resets the model.
  if (!dataSet_.Fetching()) Acabou(false);
}

void DataSetModel::Acabou(bool avisar) {
  if (!lendo_) return;
  lendo_ = false;
  leitor_->stop();
  if (avisar && AoLerTudo) AoLerTudo();
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && parte_ > 0 && dataSet_.Fetching();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  LeParte();
}

bool DataSetModel::PostRow(int row, std::string& erro) {
  erro.clear();
  if (row < 0 || static_cast<size_t>(row) >= dataSet_.RowsFetched()) return false;
  try {
    dataSet_.Post(static_cast<size_t>(row));
  } catch (const std::exception& e) {
    erro = e.what();
    return false;
  }
  // BeforePost may have filled fields (the key, the registration date).
  Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
  return true;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(dataSet_.RowsFetched());
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(dataSet_.FieldCount());
}

namespace {

std::string Maiusculas(std::string nome) {
  for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return nome;
}

}  // namespace

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const bool exibicao = role == Qt::DisplayRole || role == Qt::TextAlignmentRole;
  if (!exibicao && role != Qt::EditRole) return {};
  const Formatador* formato = nullptr;
  if (exibicao && !formatos_.empty()) {
    auto it = formatos_.find(Maiusculas(dataSet_.FieldName(static_cast<size_t>(index.column()))));
    if (it != formatos_.end()) formato = &it->second;
  }
  if (role == Qt::TextAlignmentRole) {
    if (formato == nullptr) return {};
    const Value::Kind kind = dataSet_.FieldType(static_cast<size_t>(index.column())).kind;
    const bool numero = kind == Value::Kind::kInteger || kind == Value::Kind::kDecimal || kind == Value::Kind::kDouble;
    return numero ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  }
  const Value& value = dataSet_.GetAt(static_cast<size_t>(index.row()), static_cast<size_t>(index.column()));
  if (value.IsNull()) return QString();
  if (formato != nullptr) return (*formato)(value);
  return QString::fromStdString(platform::db::FormatValue(value));
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || static_cast<size_t>(section) >= dataSet_.FieldCount()) return {};
  std::string nome = dataSet_.FieldName(static_cast<size_t>(section));
  for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (auto it = titulos_.find(nome); it != titulos_.end()) return it->second;
  return QString::fromStdString(dataSet_.FieldName(static_cast<size_t>(section)));
}

void DataSetModel::SetTitulo(std::string_view field, QString titulo) {
  std::string nome(field);
  for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  titulos_[nome] = std::move(titulo);
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

bool DataSetModel::TemTitulo(std::string_view field) const {
  return titulos_.count(Maiusculas(std::string(field))) > 0;
}

void DataSetModel::SetFormato(std::string_view field, Formatador formato) {
  formatos_[Maiusculas(std::string(field))] = std::move(formato);
  if (rowCount() > 0 && columnCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const auto row = static_cast<size_t>(index.row());
  const auto column = static_cast<size_t>(index.column());
  if (row >= dataSet_.RowsFetched() || column >= dataSet_.FieldCount()) return false;
  const std::optional<Value> novo = ReadAs(dataSet_.FieldType(column), value.toString().toStdString());
  if (!novo) return false;
  dataSet_.SetAt(row, column, *novo);
  Q_EMIT dataChanged(index, index);
  return true;
}

bool DataSetModel::insertRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || count <= 0 || row != rowCount()) return false;
  beginInsertRows(parent, row, row + count - 1);
  for (int i = 0; i < count; ++i) (void)dataSet_.Append();
  endInsertRows();
  return true;
}

bool DataSetModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || count <= 0 || row < 0 || row + count > rowCount()) return false;
  beginRemoveRows(parent, row, row + count - 1);
  for (int i = row + count - 1; i >= row; --i) dataSet_.Delete(static_cast<size_t>(i));
  endRemoveRows();
  return true;
}

}  // namespace platform::ui
