-- A new table whose rows the update database cannot give (an external file
-- the server may not open): the table is created, but its rows were never
-- compared, so the run must not end in success; it ends naming the table
-- and the database's error, and the table stays owed for the next run.
--@ dialect 1
--@ master
CREATE TABLE FICA (ID INTEGER NOT NULL PRIMARY KEY, N VARCHAR(10));
CREATE TABLE EXTERNA EXTERNAL FILE '/nonexistent-varejon-folder/externa.dat' (ID INTEGER NOT NULL);
--@ target
CREATE TABLE FICA (ID INTEGER NOT NULL PRIMARY KEY, N VARCHAR(10));
INSERT INTO FICA VALUES (1, 'um');
--@ rows FICA
--@ expect-erro EXTERNA
--@ expect-log external file
