// Runs in a java process: its native library asks the bridge to join the
// process's VM twice and prints both answers.
public class JoinProbe {
    static native int createJavaVm();

    public static void main(String[] args) {
        System.loadLibrary("javabridge_join_probe");
        int first = createJavaVm();
        int second = createJavaVm();
        System.out.println(first + " " + second);
    }
}
