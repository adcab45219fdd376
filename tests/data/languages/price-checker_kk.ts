<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="kk">
<context>
    <name>BottomInformation</name>
    <message>
        <source>Org ID</source>
        <translation>Ұйым ID</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>Филиал</translation>
    </message>
</context>
<context>
    <name>BranchPage</name>
    <message>
        <source>Select a Branch</source>
        <translation>Филиалды таңдаңыз</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Әрі қарай</translation>
    </message>
</context>
<context>
    <name>Greeting</name>
    <message>
        <source>Hey! let&apos;s start</source>
        <translation>Сәлем! Бастайық</translation>
    </message>
    <message>
        <source>Enter your details below.</source>
        <translation>Деректеріңізді төменде енгізіңіз.</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>The price server does not answer. Please ask a member of staff.</source>
        <translation>Баға сервері жауап бермейді. Дүкен қызметкеріне хабарласыңыз.</translation>
    </message>
    <message>
        <source>The price cannot be shown. Please ask a member of staff.</source>
        <translation>Бағаны көрсету мүмкін болмады. Дүкен қызметкеріне хабарласыңыз.</translation>
    </message>
    <message>
        <source>This device must be signed in again by staff.</source>
        <translation>Дүкен қызметкері бұл құрылғыға қайта кіруі керек.</translation>
    </message>
    <message>
        <source>Item not found!</source>
        <translation>Тауар табылмады!</translation>
    </message>
    <message>
        <source>Price Check</source>
        <translation>Бағаны тексеру</translation>
    </message>
    <message>
        <source>Please, scan the barcode</source>
        <translation>Штрих-кодты сканерлеңіз</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Штрих-код</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>English</source>
        <translation>Қазақша</translation>
    </message>
</context>
<context>
    <name>LoginAndSignUp</name>
    <message>
        <source>Login</source>
        <translation>Логин</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>Аккаунтыңыз жоқ па?</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Тіркеліңіз</translation>
    </message>
    <message>
        <source>here</source>
        <translation>осы жерде</translation>
    </message>
</context>
<context>
    <name>LoginPageCopyRight</name>
    <message>
        <source>All rights reserved.</source>
        <translation>Барлық құқықтар қорғалған.</translation>
    </message>
</context>
<context>
    <name>LoginPageProvider</name>
    <message>
        <source>Unknown error</source>
        <translation>Белгісіз қате</translation>
    </message>
    <message>
        <source>Login ...</source>
        <translation>Жүйеге кіру ...</translation>
    </message>
    <message>
        <source>Wrong password or not registered yet.</source>
        <translation>Құпиясөз қате немесе әлі тіркелмегенсіз.</translation>
    </message>
    <message>
        <source>Getting data</source>
        <translation>Деректер алынуда</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>NoInternetDialog</name>
    <message>
        <source>No internet connection</source>
        <translation>Интернет байланысы жоқ</translation>
    </message>
</context>
<context>
    <name>PackLine</name>
    <message>
        <source>Weight</source>
        <translation>Салмағы</translation>
    </message>
    <message>
        <source>kg</source>
        <translation>кг</translation>
    </message>
    <message>
        <source>Pack price</source>
        <translation>Қаптама бағасы</translation>
    </message>
</context>
<context>
    <name>SelectionBranch</name>
    <message>
        <source>Branch</source>
        <translation>Филиал</translation>
    </message>
</context>
<context>
    <name>StartUpFailure</name>
    <message>
        <source>The price checker cannot open its settings</source>
        <translation>Баға тексергіш баптауларын аша алмайды</translation>
    </message>
    <message>
        <source>The settings file cannot be written by this user.</source>
        <translation>Бұл пайдаланушы баптаулар файлына жаза алмайды.</translation>
    </message>
    <message>
        <source>The settings file is in use by another program.</source>
        <translation>Баптаулар файлын басқа бағдарлама пайдаланып тұр.</translation>
    </message>
    <message>
        <source>Nothing was deleted and the device stays signed in. Give this user the right to change the file (or remove the read-only mark), then start the price checker again.</source>
        <translation>Ештеңе жойылған жоқ, құрылғы жүйеде қалады. Бұл пайдаланушыға файлды өзгерту құқығын беріңіз (немесе «тек оқу үшін» белгісін алып тастаңыз), содан кейін баға тексергішті қайта іске қосыңыз.</translation>
    </message>
    <message>
        <source>Another program may be using them, for example a support command that is still running, a backup or an antivirus tool. Close it, or restart the device.</source>
        <translation>Оларды басқа бағдарлама пайдаланып тұруы мүмкін, мысалы әлі жұмыс істеп тұрған қызмет командасы, сақтық көшірме немесе антивирус. Оны жабыңыз немесе құрылғыны қайта іске қосыңыз.</translation>
    </message>
    <message>
        <source>This window closes by itself in %1 s, and the kiosk ends with exit code 2.</source>
        <translation>Бұл терезе %1 с кейін өзі жабылады, бағдарлама 2 кодымен аяқталады.</translation>
    </message>
</context>
<context>
    <name>TextFields</name>
    <message>
        <source>Org ID</source>
        <translation>Ұйым ID</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Логин</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Құпиясөз</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Құпиясөзді ұмыттыңыз ба?</translation>
    </message>
</context>
</TS>
