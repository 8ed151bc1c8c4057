-- An array column whose bounds change: Firebird 3 refuses the writes to its
-- system tables that would change them, and no SQL statement reads or
-- writes an array's elements to carry them into a column of new bounds; the
-- run ends naming the table, the column kept as it was.
--@ dialect 1
--@ master
CREATE TABLE T (ID INTEGER NOT NULL, A INTEGER [1:20]);
--@ target
CREATE TABLE T (ID INTEGER NOT NULL, A INTEGER [1:10]);
INSERT INTO T (ID) VALUES (1);
--@ rows T
--@ expect-erro T
