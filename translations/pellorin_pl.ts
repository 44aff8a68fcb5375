<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Written by %1</source>
        <translation>Autor: %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Wersja %1</translation>
    </message>
    <message>
        <source>&quot;We can do anything we want to if we stick to it long enough.&quot;</source>
        <translation>„Możemy zrobić wszystko, czego chcemy, jeśli wytrwamy w tym wystarczająco długo.”</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message numerus="yes">
        <source>Running on %1 using %n threads.</source>
        <translation>
            <numerusform>Działa w systemie %1, korzystając z %n wątku.</numerusform>
            <numerusform>Działa w systemie %1, korzystając z %n wątków.</numerusform>
            <numerusform>Działa w systemie %1, korzystając z %n wątków.</numerusform>
        </translation>
    </message>
    <message>
        <source>The sticks, as the saver shows them</source>
        <translation>Patyczki, tak jak pokazuje je wygaszacz ekranu</translation>
    </message>
    <message>
        <source>&amp;Count:</source>
        <translation>&amp;Liczba:</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Liczba</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>&amp;Kolor:</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Kolor</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <comment>four notes of music around the words</comment>
        <translation>%1 %2 Polecana melodia %3 %4</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;O programie...</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Nie udało się zapisać ustawień w %1.</translation>
    </message>
    <message>
        <source>Build date unknown</source>
        <translation>Data kompilacji nieznana</translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>the build date</comment>
        <translation>dddd, d MMMM yyyy</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Skompilowano dziś, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Skompilowano wczoraj, %1</translation>
    </message>
    <message>
        <source>Built on %1, %2 days ago</source>
        <translation>Skompilowano %1, %2 dni temu</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Skompilowano %1, %n dzień temu</numerusform>
            <numerusform>Skompilowano %1, %n dni temu</numerusform>
            <numerusform>Skompilowano %1, %n dni temu</numerusform>
        </translation>
    </message>
</context>
</TS>
