<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Written by %1</source>
        <translation>Écrit par %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>&quot;We can do anything we want to if we stick to it long enough.&quot;</source>
        <translation>« Nous pouvons faire tout ce que nous voulons si nous nous y tenons assez longtemps. »</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message numerus="yes">
        <source>Running on %1 using %n threads.</source>
        <translation>
            <numerusform>Fonctionne sous %1 avec %n thread.</numerusform>
            <numerusform>Fonctionne sous %1 avec %n threads.</numerusform>
        </translation>
    </message>
    <message>
        <source>The sticks, as the saver shows them</source>
        <translation>Les bâtonnets, tels que l’économiseur d’écran les montre</translation>
    </message>
    <message>
        <source>&amp;Count:</source>
        <translation>&amp;Nombre :</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>&amp;Couleur :</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <comment>four notes of music around the words</comment>
        <translation>%1 %2 Air recommandé %3 %4</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À &amp;propos...</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Les paramètres n’ont pas pu être enregistrés dans %1.</translation>
    </message>
    <message>
        <source>Build date unknown</source>
        <translation>Date de compilation inconnue</translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>the build date</comment>
        <translation>dddd d MMMM yyyy</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Compilé aujourd’hui, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Compilé hier, %1</translation>
    </message>
    <message>
        <source>Built on %1, %2 days ago</source>
        <translation>Compilé le %1, il y a %2 jours</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Compilé le %1, il y a %n jour</numerusform>
            <numerusform>Compilé le %1, il y a %n jours</numerusform>
        </translation>
    </message>
</context>
</TS>
