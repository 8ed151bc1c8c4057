// Writes the isql-fb script of a large dialect-1 shop database: tables of
// fifteen columns on a few domains, views over them, selectable and
// executable procedures, triggers, indices and foreign keys. The shapes are
// those of the shops' own database (numbers stored as DOUBLE PRECISION,
// generators fed by triggers, procedures that read and write several
// tables), so extraction and comparison are measured on realistic metadata.
#pragma once

#include <string>

namespace bench {

struct Dialect1DbSize {
  int tables = 800;
  int views = 300;
  int procedures = 1500;
  int triggers = 2000;
  int indices = 1500;  // indices and foreign keys together
};

// The DDL (without CREATE DATABASE), SET TERM where routines need it.
std::string Dialect1DbScript(const Dialect1DbSize& size);

}  // namespace bench
