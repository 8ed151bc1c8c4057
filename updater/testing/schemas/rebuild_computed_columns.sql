-- A widened column the engine takes through a rebuild, read by a computed
-- column: the target's own computed column (with its description), and one
-- only the update has, both come after the rebuild, in their places, with
-- the rows kept (the computed values take the type the update gives them).
--@ dialect 1
--@ rows C(ID,N,NOTA) D(ID,N,NOTA)
--@ master
CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, N NUMERIC(15,2), CO COMPUTED BY (N * 2), NOTA VARCHAR(10));
COMMENT ON COLUMN C.CO IS 'Dobro do valor';
CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, N NUMERIC(15,2), CO COMPUTED BY (N * 2), NOTA VARCHAR(10));
--@ target
CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, N NUMERIC(9,2), CO COMPUTED BY (N * 2), NOTA VARCHAR(10));
COMMENT ON COLUMN C.CO IS 'Dobro do valor';
CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, N NUMERIC(9,2), NOTA VARCHAR(10));
COMMIT;
INSERT INTO C VALUES (1, 2.5, 'fica');
INSERT INTO C VALUES (2, NULL, NULL);
INSERT INTO D VALUES (1, 7.25, 'fica');
