<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uz">
<context>
    <name>BottomInformation</name>
    <message>
        <source>Org ID</source>
        <translation>Org ID</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>Filial</translation>
    </message>
</context>
<context>
    <name>BranchPage</name>
    <message>
        <source>Select a Branch</source>
        <translation>Filialni tanlang</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Keyingi</translation>
    </message>
</context>
<context>
    <name>Greeting</name>
    <message>
        <source>Hey! let&apos;s start</source>
        <translation>Salom! Qani boshladik</translation>
    </message>
    <message>
        <source>Enter your details below.</source>
        <translation>Ma&apos;lumotlaringizni kiriting.</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>The price server does not answer. Please ask a member of staff.</source>
        <translation>Narxlar serveri javob bermayapti. Iltimos, do&apos;kon xodimiga murojaat qiling.</translation>
    </message>
    <message>
        <source>The price cannot be shown. Please ask a member of staff.</source>
        <translation>Narxni ko&apos;rsatib bo&apos;lmadi. Iltimos, do&apos;kon xodimiga murojaat qiling.</translation>
    </message>
    <message>
        <source>This device must be signed in again by staff.</source>
        <translation>Do&apos;kon xodimi bu qurilmada tizimga qayta kirishi kerak.</translation>
    </message>
    <message>
        <source>Item not found!</source>
        <translation>Tovar topilmadi!</translation>
    </message>
    <message>
        <source>Price Check</source>
        <translation>Narxni tekshirish</translation>
    </message>
    <message>
        <source>Please, scan the barcode</source>
        <translation>Iltimos, shtrix-kodni skanerlang</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Shtrix-kod</translation>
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
        <translation>Oʻzbekcha</translation>
    </message>
</context>
<context>
    <name>LoginAndSignUp</name>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>Hisobingiz yo&apos;qmi?</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Ro&apos;yxatdan o&apos;ting</translation>
    </message>
    <message>
        <source>here</source>
        <translation>bu yerda</translation>
    </message>
</context>
<context>
    <name>LoginPageCopyRight</name>
    <message>
        <source>All rights reserved.</source>
        <translation>Barcha huquqlar himoyalangan.</translation>
    </message>
</context>
<context>
    <name>LoginPageProvider</name>
    <message>
        <source>Unknown error</source>
        <translation>Noma&apos;lum xato</translation>
    </message>
    <message>
        <source>Login ...</source>
        <translation>Tizimga kirish ...</translation>
    </message>
    <message>
        <source>Wrong password or not registered yet.</source>
        <translation>Parol noto&apos;g&apos;ri yoki hali ro&apos;yxatdan o&apos;tmagan.</translation>
    </message>
    <message>
        <source>Getting data</source>
        <translation>Ma&apos;lumotlar olinmoqda</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>NoInternetDialog</name>
    <message>
        <source>No internet connection</source>
        <translation>Internet aloqasi yo&apos;q</translation>
    </message>
</context>
<context>
    <name>PackLine</name>
    <message>
        <source>Weight</source>
        <translation>Og&apos;irligi</translation>
    </message>
    <message>
        <source>kg</source>
        <translation>kg</translation>
    </message>
    <message>
        <source>Pack price</source>
        <translation>Qadoq narxi</translation>
    </message>
</context>
<context>
    <name>SelectionBranch</name>
    <message>
        <source>Branch</source>
        <translation>Filial</translation>
    </message>
</context>
<context>
    <name>StartUpFailure</name>
    <message>
        <source>Price checker</source>
        <translation>Narx tekshirgich</translation>
    </message>
    <message>
        <source>The price checker cannot open its settings</source>
        <translation>Narx tekshirgich sozlamalarini ocha olmayapti</translation>
    </message>
    <message>
        <source>The settings file cannot be written by this user.</source>
        <translation>Sozlamalar faylini bu foydalanuvchi yoza olmaydi.</translation>
    </message>
    <message>
        <source>The settings file is in use by another program.</source>
        <translation>Sozlamalar fayli boshqa dastur tomonidan band.</translation>
    </message>
    <message>
        <source>Nothing was deleted and the device stays signed in. Give this user the right to change the file (or remove the read-only mark), then start the price checker again.</source>
        <translation>Hech narsa o‘chirilmadi, qurilma ulangan holda qoladi. Bu foydalanuvchiga faylni o‘zgartirish huquqini bering (yoki «faqat o‘qish uchun» belgisini olib tashlang) va narx tekshirgichni qayta ishga tushiring.</translation>
    </message>
    <message>
        <source>Another program may be using them, for example a support command that is still running, a backup or an antivirus tool. Close it, or restart the device.</source>
        <translation>Ularni boshqa dastur ishlatayotgan bo‘lishi mumkin, masalan hali ishlayotgan xizmat buyrug‘i, zaxira nusxa yoki antivirus. Uni yoping yoki qurilmani qayta ishga tushiring.</translation>
    </message>
    <message>
        <source>This window closes by itself in %1 s, and the kiosk ends with exit code 2.</source>
        <translation>Bu oyna %1 soniyadan so‘ng o‘zi yopiladi va dastur 2 kodi bilan tugaydi.</translation>
    </message>
</context>
<context>
    <name>TextFields</name>
    <message>
        <source>Org ID</source>
        <translation>Org ID</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Parol</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Parolni unutdingizmi?</translation>
    </message>
</context>
</TS>
